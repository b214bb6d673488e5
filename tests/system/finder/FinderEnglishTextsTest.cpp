/*
 * Checks that the texts users see for failed reads and failed window controls come out in English
 * once English is the language in effect. A shared fixture switches the language before a test and
 * back after it. The broad checks only look for leftover Chinese characters over many stages and
 * causes, while a few exact comparisons pin the wording and the place of ids, PIDs and counts. The
 * failures of the controls are run as parameters, so a missing translation is reported under the
 * name of its cause.
 */
#include "localisation/Localization.h"
#include "platform/ErrorObject.h"
#include "system/finder/FinderEnumerationFailure.h"
#include "system/finder/FinderWindowControlFailure.h"
#include "system/finder/WindowServerInventoryFailure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace sorvan {
namespace {

using Failure = WindowServerInventoryFailure;

bool hasHan(const QString& text)
{
    // One Han character is enough for true. Latin letters, digits and ASCII punctuation have other
    // scripts, so ids, error domains and type names in a message do not count.
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Han; });
}

// Every user text of these reads has its English entry. The language in effect is given back
// after each test.
class FinderTextsInEnglish : public ::testing::Test {
protected:
    // The language belongs to a shared object, not to the fixture, so it reaches texts made
    // anywhere in the process until it is set again.
    void SetUp() override { Localization::shared().setResolved(AppLanguage::english); }
    // Sets Chinese outright and does not restore a remembered value. Tests that compare Chinese
    // texts in the same process would fail if English stayed in effect.
    void TearDown() override { Localization::shared().setResolved(AppLanguage::simplifiedChinese); }
};

TEST_F(FinderTextsInEnglish, StageTitlesAndReadFailures)
{
    // Goes over the list of stages itself, so a stage added to that list is checked here without a
    // change to this test.
    for (const FinderEnumerationStage stage : allFinderEnumerationStages)
        EXPECT_FALSE(hasHan(localizedTitle(stage))) << localizedTitle(stage).toStdString();
    // The first argument of the cause is what was expected, the second what came. Here "text" and
    // "number" end up as "expected text, got number", after the stage title and the window ID 42.
    const FinderEnumerationFailure failure(FinderEnumerationStage::readWindowName, 42,
                                           FinderEnumerationFailureCause::invalidResponse(QStringLiteral("text"),
                                                                                          QStringLiteral("number")));
    EXPECT_EQ(failure.localizedMessage(), QStringLiteral("Read window name failed, window ID 42: expected text, got number"));
    // Without a window the message has no "window ID" part. The description is Chinese on purpose
    // and has to come through unchanged, which is why this message is compared as a whole and not
    // put through hasHan.
    const FinderEnumerationFailure withoutWindow(
        FinderEnumerationStage::createApplication, std::nullopt,
        FinderEnumerationFailureCause::system(
            NSErrorSnapshot(platform::ErrorObject(QStringLiteral("NSCocoaErrorDomain"), -1, QStringLiteral("无法连接")))));
    EXPECT_EQ(withoutWindow.localizedMessage(),
              QStringLiteral("Connect to Finder failed: 无法连接"))
        << "the system's own text stays as it came; its domain and code are in the log";
}

TEST_F(FinderTextsInEnglish, InventoryFailures)
{
    // The values inside are plain ASCII, so a Han character found in a message can only come from
    // its untranslated wording.
    const Failure failures[] = {
        Failure::FinderProcessNotFound{QStringLiteral("com.apple.finder")},
        Failure::FinderProcessAmbiguous{{77, 301}},
        Failure::InvalidWindowListRepresentation{QStringLiteral("map")},
        Failure::WindowRecordsMissingIdentity{2},
        Failure::WindowListReturnedNil{},
    };
    for (const Failure& failure : failures)
        EXPECT_FALSE(hasHan(failure.localizedMessage())) << failure.localizedMessage().toStdString();
    // The check for Han characters would also pass if a PID were dropped. The exact text shows
    // that both 77 and 301 are listed, in the order given and parted by a comma.
    EXPECT_EQ(Failure(Failure::FinderProcessAmbiguous{{77, 301}}).localizedMessage(),
              QStringLiteral("Several Finder processes were found, PIDs: 77, 301"));
}

using Cause = FinderWindowControlFailureCause;
using Operation = FinderWindowControlOperation;

struct ControlCase {
    const char* name;
    // The cases are built before any SetUp runs, so the failure is made while English is not yet
    // in effect. The test therefore asks for the message in its body, when the language has been
    // switched.
    FinderWindowControlFailure failure;
};

// Found by GoogleTest through the argument's namespace. It prints the short case name where the
// bytes of the struct would otherwise appear.
void PrintTo(const ControlCase& c, std::ostream* os)
{
    *os << c.name;
}

// Takes over the language switch from the fixture and adds only the parameter, so every case runs
// in English.
class ControlFailureInEnglish : public FinderTextsInEnglish, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(ControlFailureInEnglish, HasNoChineseLeft)
{
    const QString message = GetParam().failure.localizedMessage();
    // Prints the whole message on failure, since the case name tells the cause but not which words
    // were left in Chinese.
    EXPECT_FALSE(hasHan(message)) << message.toStdString();
}

// Filled in directly: a copy of an error would read the language before the tests put theirs in
// effect.
NSErrorSnapshot timedOut()
{
    // Starts from an empty snapshot and fills each field by hand. The description is English, so
    // it cannot set off the check for Han characters in the causes that show it.
    NSErrorSnapshot snapshot;
    snapshot.domain = QStringLiteral("NSOSStatusErrorDomain");
    snapshot.code = -1712;
    snapshot.description = QStringLiteral("AppleEvent timed out.");
    return snapshot;
}

// Every cause, and every action's title in a cause that shows it.
INSTANTIATE_TEST_SUITE_P(
    Finder, ControlFailureInEnglish,
    ::testing::Values(
        ControlCase{"IdentityUnavailable", {7, Operation::open, Cause::IdentityUnavailable{QStringLiteral("not mapped")}}},
        ControlCase{"FinderProcessChanged", {7, Operation::open, Cause::FinderProcessChanged{1, {2, 3}}}},
        ControlCase{"SourceWindowAmbiguous", {7, Operation::close, Cause::SourceWindowAmbiguous{2}}},
        ControlCase{"AppleEvent", {7, Operation::open, Cause::AppleEvent{timedOut()}}},
        ControlCase{"ActivationRejected", {7, Operation::open, Cause::FinderApplicationActivationRejected{1}}},
        ControlCase{"Enumeration",
                    {7, Operation::restore,
                     Cause::Enumeration{FinderEnumerationFailure(FinderEnumerationStage::readWindowID, std::nullopt,
                                                                 FinderEnumerationFailureCause::system(timedOut()))}}},
        ControlCase{"PropertyAppleEvent",
                    {7, Operation::maximize,
                     Cause::PropertyAppleEvent{QStringLiteral("bounds"), QStringLiteral("read"), timedOut()}}},
        ControlCase{"InvalidPropertyValue",
                    {7, Operation::layout, Cause::InvalidPropertyValue{QStringLiteral("collapsed"), QStringLiteral("1")}}},
        ControlCase{"PropertyResponseMissing",
                    {7, Operation::layout, Cause::PropertyResponseMissing{QStringLiteral("bounds"), QStringLiteral("{}")}}},
        ControlCase{"InvalidWindowBounds", {7, Operation::layout, Cause::InvalidWindowBounds{QStringLiteral("x=0")}}},
        ControlCase{"BoundsVerificationFailed",
                    {7, Operation::layout, Cause::BoundsVerificationFailed{{0, 0, 10, 10}, {0, 0, 10, 20}}}},
        ControlCase{"StateVerificationFailed",
                    {7, Operation::minimize, Cause::StateVerificationFailed{QStringLiteral("collapsed"), true, false}}},
        ControlCase{"ActivationVerificationFailed",
                    {7, Operation::open, Cause::ActivationVerificationFailed{std::nullopt, std::nullopt}}},
        ControlCase{"SourceWindowMissing", {7, Operation::close, Cause::SourceWindowMissing{}}},
        ControlCase{"DescriptorCreationFailed", {7, Operation::minimize, Cause::AppleEventDescriptorCreationFailed{}}},
        ControlCase{"VerificationFailed", {7, Operation::close, Cause::VerificationFailed{}}},
        ControlCase{"WindowNotResizable", {7, Operation::layout, Cause::WindowNotResizable{}}},
        ControlCase{"ScreenUnavailable", {7, Operation::layout, Cause::ScreenUnavailable{}}},
        ControlCase{"RestoreFrameUnavailable", {7, Operation::restoreSize, Cause::RestoreFrameUnavailable{}}},
        ControlCase{"OperationCancelled", {7, Operation::layout, Cause::OperationCancelled{}}},
        ControlCase{"RestoreSizeCancelled", {7, Operation::restoreSize, Cause::OperationCancelled{}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FinderTextsInEnglish, ControlFailureReadsInEnglish)
{
    // Uses both numbers of the failure: 7 is the window the action was meant for, 2 is how often
    // it was found.
    EXPECT_EQ(FinderWindowControlFailure(7, Operation::close, Cause::SourceWindowAmbiguous{2}).localizedMessage(),
              QStringLiteral("Close is not safe: Finder window ID 7 appears 2 times"));
    // One value is absent and one is present, to show both forms in one message: the missing front
    // window reads "none" and the front application reads 77. In the parameter cases both are
    // absent.
    EXPECT_EQ(FinderWindowControlFailure(7, Operation::open, Cause::ActivationVerificationFailed{std::nullopt, 77})
                  .localizedMessage(),
              QStringLiteral("Finder answered the open request, but the window did not come to the front: front window "
                             "ID none, front application PID 77"));
}

} // namespace
} // namespace sorvan
