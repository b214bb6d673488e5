#include "localisation/Localization.h"
#include "system/finder/WindowServerInventoryFailure.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace sorvan {
namespace {

using Failure = WindowServerInventoryFailure;

bool hasHan(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Han; });
}

// Every user text of these reads has its English entry. The language in effect is given back
// after each test.
class FinderTextsInEnglish : public ::testing::Test {
protected:
    void SetUp() override { Localization::shared().setResolved(AppLanguage::english); }
    void TearDown() override { Localization::shared().setResolved(AppLanguage::simplifiedChinese); }
};

TEST_F(FinderTextsInEnglish, InventoryFailures)
{
    const Failure failures[] = {
        Failure::FinderProcessNotFound{QStringLiteral("com.apple.finder")},
        Failure::FinderProcessAmbiguous{{77, 301}},
        Failure::InvalidWindowListRepresentation{QStringLiteral("map")},
        Failure::WindowRecordsMissingIdentity{2},
        Failure::WindowListReturnedNil{},
    };
    for (const Failure& failure : failures)
        EXPECT_FALSE(hasHan(failure.localizedMessage())) << failure.localizedMessage().toStdString();
    EXPECT_EQ(Failure(Failure::FinderProcessAmbiguous{{77, 301}}).localizedMessage(),
              QStringLiteral("Several Finder processes were found, PIDs: 77, 301"));
}

} // namespace
} // namespace sorvan
