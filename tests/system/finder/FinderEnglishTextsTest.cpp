#include "localisation/Localization.h"
#include "platform/ErrorObject.h"
#include "system/finder/FinderEnumerationFailure.h"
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

TEST_F(FinderTextsInEnglish, StageTitlesAndReadFailures)
{
    for (const FinderEnumerationStage stage : allFinderEnumerationStages)
        EXPECT_FALSE(hasHan(localizedTitle(stage))) << localizedTitle(stage).toStdString();
    const FinderEnumerationFailure failure(FinderEnumerationStage::readWindowName, 42,
                                           FinderEnumerationFailureCause::invalidResponse(QStringLiteral("text"),
                                                                                          QStringLiteral("number")));
    EXPECT_EQ(failure.localizedMessage(), QStringLiteral("Read window name failed, window ID 42: expected text, got number"));
    const FinderEnumerationFailure withoutWindow(
        FinderEnumerationStage::createApplication, std::nullopt,
        FinderEnumerationFailureCause::system(
            NSErrorSnapshot(platform::ErrorObject(QStringLiteral("NSCocoaErrorDomain"), -1, QStringLiteral("无法连接")))));
    EXPECT_EQ(withoutWindow.localizedMessage(),
              QStringLiteral("Connect to Finder failed: NSCocoaErrorDomain (-1): 无法连接"))
        << "the system's own text stays as it came";
}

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
