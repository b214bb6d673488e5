#include "overview/views/CategoryTab.h"

#include "localisation/testing/InLanguage.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace sorvan::test {
namespace {

struct TitleCase {
    AppLanguage language;
    QString title;
};

void PrintTo(const TitleCase& c, std::ostream* os)
{
    *os << code(c.language).toStdString();
}

class ScenesTab : public ::testing::TestWithParam<TitleCase> {};

// The tab reads as the drawer around it: translated where the drawer's other texts are, and
// the English plural, never the singular, where the language keeps the system's term.
TEST_P(ScenesTab, ReadsInTheDrawersLanguage)
{
    const InLanguage language(GetParam().language);
    EXPECT_EQ(CategoryTab::titleOf(OverviewCategory::workspace), GetParam().title);
}

INSTANTIATE_TEST_SUITE_P(Languages, ScenesTab,
                         ::testing::Values(TitleCase{AppLanguage::english, QStringLiteral("Scenes")},
                                           TitleCase{AppLanguage::korean, QStringLiteral("Scenes")},
                                           TitleCase{AppLanguage::japanese, QStringLiteral("Scene")},
                                           TitleCase{AppLanguage::traditionalChinese, QStringLiteral("場景")}),
                         [](const auto& info) { return code(info.param.language).replace(u'-', u'_').toStdString(); });

} // namespace
} // namespace sorvan::test
