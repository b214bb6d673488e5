#include "overview/views/CategoryTab.h"

#include "localisation/testing/InLanguage.h"

#include <gtest/gtest.h>

#include <string>

namespace sorvan::test {
namespace {

class ScenesTab : public ::testing::TestWithParam<AppLanguage> {};

// Languages without a plural of their own keep the system's term as the English tab writes
// it: "Scenes", never the singular.
TEST_P(ScenesTab, ReadsScenesAsInEnglish)
{
    const InLanguage language(GetParam());
    EXPECT_EQ(CategoryTab::titleOf(OverviewCategory::workspace), QStringLiteral("Scenes"));
}

INSTANTIATE_TEST_SUITE_P(Languages, ScenesTab,
                         ::testing::Values(AppLanguage::english, AppLanguage::japanese, AppLanguage::korean,
                                           AppLanguage::traditionalChinese),
                         [](const auto& info) { return code(info.param).replace(u'-', u'_').toStdString(); });

} // namespace
} // namespace sorvan::test
