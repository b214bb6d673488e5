/*
 * Runs the enumeration of file-manager windows, and the shorter reconciliation that gives only
 * their numbers, against scripted answers. It separates two kinds of trouble: when the
 * application, the window list or a window's number cannot be read, both operations fail as a
 * whole; when another property cannot be read, the failure is kept in that field and reading goes
 * on. Tests open windows, script answers by window number, run an operation and then compare a
 * text form of the snapshots and the log. Windows come front to back, so the one opened last is
 * expected first.
 */
#include "FinderEnumerationTestSupport.h"
#include "FinderSnapshotText.h"

#include "localisation/Localization.h"
#include "platform/AppleEventError.h"
#include "platform/FinderScripting.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace sorvan::test {
namespace {

using platform::ScriptingValue;
using platform::Value;
using platform::appleEventError;
using sim::SimScriptingAnswer;
using sim::SimWindow;
namespace Code = platform::AppleEventErrorCode;
namespace Property = platform::FinderScripting::Property;

const QString documentsURL = QStringLiteral("file:///Users/a/Documents/");

// Makes a read succeed with a value of a chosen type. The type matters as much as the content: the
// number 1 is not accepted where a Boolean is expected.
SimScriptingAnswer answers(Value value)
{
    return SimScriptingAnswer::answers(ScriptingValue::plain(std::move(value)));
}

TEST_F(FinderEnumerationTest, ReadsEveryWindowFrontToBackWithAllItsProperties)
{
    // The last argument is the label index: 4 is expected back as the blue tag, and leaving it out
    // gives no tag. The space is encoded in the URL so that decoding shows in the path.
    const SimWindow documents = openFolder(QStringLiteral("My Documents"), {{100, 100}, {600, 300}},
                                           QStringLiteral("file:///Users/a/My%20Documents/"), 4);
    // Fills the visible frame of the first display, so this window reads as maximised while the
    // other does not.
    const SimWindow projects =
        openFolder(QStringLiteral("Projects"), {{0, 25}, {1440, 875}}, QStringLiteral("file:///Users/a/Projects/"));
    // The two changes go to different windows, so each snapshot differs from the usual value in
    // one state and a mix-up between windows would show.
    sim().desktop().setWindowMinimized(documents.number, true);
    sim().desktop().updateWindow(projects.number, [](SimWindow& window) { window.resizable = false; });

    const std::vector<FinderWindowSnapshot> snapshots = enumerate();

    ASSERT_EQ(snapshots.size(), 2u);
    EXPECT_EQ(describe(snapshots[0]), withID("{id} name=Projects location=/Users/a/Projects/ tag=none virtual=none "
                                             "minimized=false maximized=true resizable=false mapping=notEvaluated",
                                             projects));
    EXPECT_EQ(describe(snapshots[1]),
              withID("{id} name=My Documents location=/Users/a/My Documents/ tag=blue virtual=none minimized=true "
                     "maximized=false resizable=true mapping=notEvaluated",
                     documents));
    // The text form prints only the decoded path, so the URL has to be compared on the state
    // itself.
    EXPECT_EQ(snapshots[1].location,
              FinderMetadataState<FinderWindowLocation>::available(
                  {QStringLiteral("file:///Users/a/My%20Documents/"), QStringLiteral("/Users/a/My Documents/")}))
        << "the raw URL is kept beside the decoded path";
    // The success line is written once for the whole run with the number of windows, not once for
    // each window.
    EXPECT_EQ(enumerationLog(LogLevel::info), QStringList{QStringLiteral("Finder browser window enumeration succeeded count=2")});
    EXPECT_EQ(enumerationLog(LogLevel::error), QStringList());
    EXPECT_EQ(targetEventsSent(), 0) << "no extra event for windows that show folders";
    EXPECT_EQ(sim().desktop().callCount(QStringLiteral("CGWindowListCopyWindowInfo")), 1)
        << "one window list serves every window";

    // Runs after the checks on events and window lists, so those counts belong to the enumeration
    // alone. It gives the same order as the snapshots, front to back.
    EXPECT_EQ(reconcile(), (std::vector<std::int64_t>{projects.number, documents.number}));
    // The log was not cleared in between, so this also shows that the enumeration before it wrote
    // no debug line.
    EXPECT_EQ(enumerationLog(LogLevel::debug),
              QStringList{QStringLiteral("Finder browser window ID reconciliation succeeded count=2")});
}

TEST_F(FinderEnumerationTest, AFileManagerWithoutWindowsReadsAsEmpty)
{
    // Having no windows is a success and not a failure: both operations return an empty result and
    // still log it, with count=0.
    EXPECT_TRUE(enumerate().empty());
    EXPECT_TRUE(reconcile().empty());
    EXPECT_EQ(enumerationLog(LogLevel::info), QStringList{QStringLiteral("Finder browser window enumeration succeeded count=0")});
    EXPECT_EQ(enumerationLog(LogLevel::debug),
              QStringList{QStringLiteral("Finder browser window ID reconciliation succeeded count=0")});
}

TEST_F(FinderEnumerationTest, ReconcilingKeepsAWindowListedTwice)
{
    // Both windows show the same folder, so only their numbers tell them apart.
    const SimWindow back = openFolder(QStringLiteral("Back"), {{100, 100}, {600, 300}}, documentsURL);
    const SimWindow front = openFolder(QStringLiteral("Front"), {{150, 150}, {600, 300}}, documentsURL);
    // Makes the file manager list the back window twice, as one number in two entries.
    sim().fileManager().setListings(back.number, 2);

    // The doubled number must come through as it is. If reconciling dropped repeats, a caller
    // could no longer see that a number stands for more than one entry.
    EXPECT_EQ(reconcile(), (std::vector<std::int64_t>{front.number, back.number, back.number}));
}

// The whole read fails: of both operations, with one failure, logged as given.
struct WholeFailureCase {
    const char* name;
    // Takes the whole simulator, since a case may end processes as well as script answers. The
    // back window is the one whose number gets broken.
    std::function<void(sim::SimDesktopHarness&, const SimWindow& back)> setUp;
    // In these texts "#-" marks a failure without a window. The log writes the same absence as
    // windowID=-1.
    const char* failure;  // "{id}" is the back window's number
    const char* logged;   // the error line, or null when none is written
};

void PrintTo(const WholeFailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class WholeReadFailure : public FinderEnumerationTest, public ::testing::WithParamInterface<WholeFailureCase> {};

TEST_P(WholeReadFailure, FailsBothOperationsWithoutWindows)
{
    // The back window is opened first and is therefore read last. When its number fails, the front
    // window has already been read, which is what makes the check for a lost partial result
    // meaningful.
    const SimWindow back = openFolder(QStringLiteral("Back"), {{100, 100}, {600, 300}}, documentsURL);
    openFolder(QStringLiteral("Front"), {{150, 150}, {600, 300}}, documentsURL);
    // Runs after both windows are open, so that ending the processes or breaking a number acts on
    // a file manager that has windows.
    GetParam().setUp(sim(), back);
    const QStringList logged =
        GetParam().logged ? QStringList{QString::fromStdString(withID(GetParam().logged, back))} : QStringList();

    const std::optional<FinderEnumerationFailure> enumeration = enumerationFailure();
    // Stops the test when nothing was thrown, as the failure is dereferenced next.
    ASSERT_TRUE(enumeration);
    EXPECT_EQ(describe(*enumeration), withID(GetParam().failure, back));
    EXPECT_EQ(enumerationLog(LogLevel::error), logged);
    EXPECT_EQ(enumerationLog(LogLevel::info), QStringList()) << "no snapshot of the windows read before survives";

    // Without this the lines of the enumeration would still be there, and the second comparison
    // would see them twice.
    clearLog();
    // Compares the failures as values: stage, window and cause must be the same for both
    // operations, not merely that both failed.
    EXPECT_EQ(reconcileFailure(), enumeration);
    EXPECT_EQ(enumerationLog(LogLevel::error), logged);
}

INSTANTIATE_TEST_SUITE_P(
    Finder, WholeReadFailure,
    ::testing::Values(
        WholeFailureCase{"NoScriptableApplication",
                         [](sim::SimDesktopHarness& sim, const SimWindow&) {
                             // The failure comes before any window is asked for, at the stage
                             // createApplication. No error line is expected for it.
                             sim.fileManager().setScriptingUnavailable(true);
                         },
                         "createApplication#- expected 可脚本化的 Finder application, got nil", nullptr},
        WholeFailureCase{"FileManagerNotRunning",
                         [](sim::SimDesktopHarness& sim, const SimWindow&) {
                             // Ends every process of the file manager. The application object can
                             // still be made, so the failure comes one stage later, when the
                             // windows are listed, with -600.
                             for (const std::int32_t pid : sim.fileManager().processes())
                                 sim.desktop().terminateProcess(pid);
                         },
                         "enumerateBrowserWindows#- NSOSStatusErrorDomain(-600)",
                         "Finder read failed stage=enumerateBrowserWindows windowID=-1 domain=NSOSStatusErrorDomain "
                         "code=-600 description=<private>"},
        WholeFailureCase{"WindowListWithoutValue",
                         [](sim::SimDesktopHarness& sim, const SimWindow&) {
                             // The read itself succeeds but brings no value. That is not taken for
                             // an empty list, which would be a success with no windows.
                             sim.fileManager().scriptBrowserWindows(SimScriptingAnswer::answersNothing());
                         },
                         "enumerateBrowserWindows#- expected [SBObject], got nil",
                         "Finder invalid response stage=enumerateBrowserWindows windowID=-1 expected=[SBObject] "
                         "actual=nil"},
        WholeFailureCase{"WindowListHoldingANumber",
                         [](sim::SimDesktopHarness& sim, const SimWindow&) {
                             // The answer is a list, but what it holds is a number and not an
                             // object. One wrong element fails the whole list, and the failure
                             // names the type of the list, NSArray, not that of the element.
                             sim.fileManager().scriptBrowserWindows(SimScriptingAnswer::answers(
                                 ScriptingValue::list({ScriptingValue::plain(Value::fromSigned(7))})));
                         },
                         "enumerateBrowserWindows#- expected [SBObject], got NSArray",
                         "Finder invalid response stage=enumerateBrowserWindows windowID=-1 expected=[SBObject] "
                         "actual=NSArray"},
        WholeFailureCase{"IdRefused",
                         [](sim::SimDesktopHarness& sim, const SimWindow& back) {
                             // The number is the one property whose failure is not kept in a
                             // field, for without it there is no window to attach the rest to. The
                             // failure therefore carries no window either, and no error line is
                             // expected.
                             sim.fileManager().scriptPropertyRead(back.number, Property::id,
                                                                  SimScriptingAnswer::fails(appleEventError(Code::timedOut)));
                         },
                         "readWindowID#- NSOSStatusErrorDomain(-1712)", nullptr},
        WholeFailureCase{"IdWithoutValue",
                         [](sim::SimDesktopHarness& sim, const SimWindow& back) {
                             // A missing number ends the read just like a refused one, and it too
                             // is expected without an error line.
                             sim.fileManager().scriptPropertyRead(back.number, Property::id,
                                                                  SimScriptingAnswer::answersNothing());
                         },
                         "readWindowID#- expected 非 nil 属性值, got nil", nullptr},
        WholeFailureCase{"IdGivenAsText",
                         [](sim::SimDesktopHarness& sim, const SimWindow& back) {
                             // The braces are plain text here, because withID is applied only to
                             // the expected texts. What counts is that the answer is a string;
                             // unlike the two cases before, this wrong type is logged.
                             sim.fileManager().scriptPropertyRead(
                                 back.number, Property::id,
                                 SimScriptingAnswer::answers(ScriptingValue::plain(Value::fromText(QStringLiteral("{id}")))));
                         },
                         "readWindowID#- expected NSNumber, got NSString",
                         "Finder invalid response stage=readWindowID windowID=-1 expected=NSNumber actual=NSString"}),
    [](const auto& info) { return std::string(info.param.name); });

// One property of the back window answered otherwise: it is kept as its value or its
// failure, logged once, and every other property and window is still read.
struct PropertyCase {
    const char* name;
    std::function<void(sim::SimFileManager&, std::uint32_t back)> setUp;
    // The whole snapshot is given and not only the changed field, so a failure that spread to a
    // neighbouring property would be noticed.
    const char* back;  // the back window's snapshot; "{id}" is its number
    // Zero for an answer that is unusual but valid. One for a failure, even where it shows in two
    // fields.
    int errorLines;
};

void PrintTo(const PropertyCase& c, std::ostream* os)
{
    *os << c.name;
}

class PropertyRead : public FinderEnumerationTest, public ::testing::WithParamInterface<PropertyCase> {};

// The back window's answer to a read of one property of what it shows, or of its own.
std::function<void(sim::SimFileManager&, std::uint32_t)> targetAnswers(platform::FourCharCode property,
                                                                       SimScriptingAnswer answer)
{
    // Captures by value because the function runs in the test body, long after this call has
    // returned; references to the arguments would then be dangling.
    return [=](sim::SimFileManager& fm, std::uint32_t back) { fm.scriptTargetRead(back, property, answer); };
}

std::function<void(sim::SimFileManager&, std::uint32_t)> ownAnswers(platform::FourCharCode property,
                                                                    SimScriptingAnswer answer)
{
    // The same for a property of the window itself. The two differ in where the answer is placed:
    // on the window, or on the object that its target read returns.
    return [=](sim::SimFileManager& fm, std::uint32_t back) { fm.scriptPropertyRead(back, property, answer); };
}

TEST_P(PropertyRead, IsKeptAndTheReadGoesOn)
{
    // Label 4 is why the expected texts below say tag=blue unless the case changes the label or
    // the target.
    const SimWindow back = openFolder(QStringLiteral("Documents"), {{100, 100}, {600, 300}}, documentsURL, 4);
    const SimWindow front = openFolder(QStringLiteral("Front"), {{150, 150}, {600, 300}}, documentsURL);
    // Only the back window's number is passed on, which leaves the front window with its normal
    // answers.
    GetParam().setUp(sim().fileManager(), back.number);

    const std::vector<FinderWindowSnapshot> snapshots = enumerate();

    ASSERT_EQ(snapshots.size(), 2u);
    EXPECT_EQ(describe(snapshots[1]), withID(GetParam().back, back));
    // The front window is the control: it must read in full whatever was scripted for the other
    // one.
    EXPECT_EQ(describe(snapshots[0]), withID("{id} name=Front location=/Users/a/Documents/ tag=none virtual=none "
                                             "minimized=false maximized=false resizable=true mapping=notEvaluated",
                                             front));
    EXPECT_EQ(enumerationLog(LogLevel::error).size(), GetParam().errorLines);
}

// Labels are valid from 0 to 7: 7 gives gray, while 8 and -1 fail with the range in the text.
// Types are strict both ways, so a Boolean is no label and the number 1 is no collapsed state. An
// afp URL is kept undecoded as its own location, but an empty URL is a failure. When the target is
// refused, location and tag both show that failure, yet it is logged once, as the target is read
// once for both. A refusal with -1700 does not make the window a place.
INSTANTIATE_TEST_SUITE_P(
    Finder, PropertyRead,
    ::testing::Values(
        PropertyCase{"NonFileURLShowsAsItCame",
                     targetAnswers(Property::url, answers(Value::fromText(QStringLiteral("afp://nas/Share%20A/")))),
                     "{id} name=Documents location=afp://nas/Share%20A/ tag=blue virtual=none minimized=false "
                     "maximized=false resizable=true mapping=notEvaluated",
                     0},
        PropertyCase{"EmptyURL",
                     targetAnswers(Property::url, answers(Value::fromText(QString()))),
                     "{id} name=Documents location=!readTargetURL#{id} expected 非空 String, got NSString tag=blue "
                     "virtual=none minimized=false maximized=false resizable=true mapping=notEvaluated",
                     1},
        PropertyCase{"LabelSeven",
                     targetAnswers(Property::labelIndex, answers(Value::fromSigned(7))),
                     "{id} name=Documents location=/Users/a/Documents/ tag=gray virtual=none minimized=false "
                     "maximized=false resizable=true mapping=notEvaluated",
                     0},
        PropertyCase{"LabelEight",
                     targetAnswers(Property::labelIndex, answers(Value::fromSigned(8))),
                     "{id} name=Documents location=/Users/a/Documents/ tag=!readTargetLabelIndex#{id} expected 0...7 "
                     "的 Finder label index, got NSNumber virtual=none minimized=false maximized=false resizable=true "
                     "mapping=notEvaluated",
                     1},
        PropertyCase{"LabelMinusOne",
                     targetAnswers(Property::labelIndex, answers(Value::fromSigned(-1))),
                     "{id} name=Documents location=/Users/a/Documents/ tag=!readTargetLabelIndex#{id} expected 0...7 "
                     "的 Finder label index, got NSNumber virtual=none minimized=false maximized=false resizable=true "
                     "mapping=notEvaluated",
                     1},
        PropertyCase{"LabelNotANumber",
                     targetAnswers(Property::labelIndex, answers(Value::fromBoolean(true))),
                     "{id} name=Documents location=/Users/a/Documents/ tag=!readTargetLabelIndex#{id} expected "
                     "NSNumber, got CFBoolean virtual=none minimized=false maximized=false resizable=true "
                     "mapping=notEvaluated",
                     1},
        PropertyCase{"CollapsedGivenAsTheNumberOne",
                     ownAnswers(Property::collapsed, answers(Value::fromSigned(1))),
                     "{id} name=Documents location=/Users/a/Documents/ tag=blue virtual=none "
                     "minimized=!readWindowMinimized#{id} expected Boolean, got NSNumber maximized=false "
                     "resizable=true mapping=notEvaluated",
                     1},
        PropertyCase{"ResizableWithoutValue",
                     ownAnswers(Property::resizable, SimScriptingAnswer::answersNothing()),
                     "{id} name=Documents location=/Users/a/Documents/ tag=blue virtual=none minimized=false "
                     "maximized=false resizable=!readWindowResizable#{id} expected 非 nil 属性值, got nil "
                     "mapping=notEvaluated",
                     1},
        PropertyCase{"NameRefused",
                     ownAnswers(Property::name, SimScriptingAnswer::fails(appleEventError(Code::timedOut))),
                     "{id} name=!readWindowName#{id} NSOSStatusErrorDomain(-1712) location=/Users/a/Documents/ "
                     "tag=blue virtual=none minimized=false maximized=false resizable=true mapping=notEvaluated",
                     1},
        PropertyCase{"NameGivenAsANumber",
                     ownAnswers(Property::name, answers(Value::fromSigned(3))),
                     "{id} name=!readWindowName#{id} expected String, got NSNumber location=/Users/a/Documents/ "
                     "tag=blue virtual=none minimized=false maximized=false resizable=true mapping=notEvaluated",
                     1},
        PropertyCase{"TargetRefusedFailsLocationAndLabelOnce",
                     ownAnswers(Property::target, SimScriptingAnswer::fails(appleEventError(Code::coercionFailed))),
                     "{id} name=Documents location=!readWindowTarget#{id} NSOSStatusErrorDomain(-1700) "
                     "tag=!readWindowTarget#{id} NSOSStatusErrorDomain(-1700) virtual=none minimized=false "
                     "maximized=false resizable=true mapping=notEvaluated",
                     1},
        PropertyCase{"TargetThatIsNoObject",
                     ownAnswers(Property::target, answers(Value::fromText(QStringLiteral("Documents")))),
                     "{id} name=Documents location=!readWindowTarget#{id} expected SBObject, got NSString "
                     "tag=!readWindowTarget#{id} expected SBObject, got NSString virtual=none minimized=false "
                     "maximized=false resizable=true mapping=notEvaluated",
                     1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FinderEnumerationTest, TheDelegatesErrorWinsAndNeverCountsForALaterRead)
{
    // Opened first, so this window is read after the front one. The order matters, because an
    // error left over from the front window's name could otherwise turn up here.
    const SimWindow back = openFolder(QStringLiteral("Back"), {{100, 100}, {600, 300}}, documentsURL);
    const SimWindow front = openFolder(QStringLiteral("Front"), {{150, 150}, {600, 300}}, documentsURL);
    // The delegate is told one error while another is left as the object's last error.
    sim().fileManager().scriptPropertyRead(
        back.number, Property::name,
        SimScriptingAnswer{appleEventError(Code::timedOut), appleEventError(Code::noSuchObject), std::nullopt});
    // Only a last error: it counts when the delegate was told nothing.
    sim().fileManager().scriptPropertyRead(front.number, Property::name,
                                           SimScriptingAnswer{std::nullopt, appleEventError(Code::coercionFailed), std::nullopt});

    // Both names fail in one run, so each window's error has to stay with its own read.
    const std::vector<FinderWindowSnapshot> snapshots = enumerate();

    ASSERT_EQ(snapshots.size(), 2u);
    // Nothing was told to the delegate for this window, so the object's last error, -1700, is what
    // counts. The location and the later fields read normally, which shows that the error does not
    // stick to the reads that follow.
    EXPECT_EQ(describe(snapshots[0]), withID("{id} name=!readWindowName#{id} NSOSStatusErrorDomain(-1700) "
                                             "location=/Users/a/Documents/ tag=none virtual=none minimized=false "
                                             "maximized=false resizable=true mapping=notEvaluated",
                                             front));
    // Two errors were at hand, and the one told to the delegate, -1712, is used in place of the
    // last error left on the object.
    EXPECT_EQ(describe(snapshots[1]), withID("{id} name=!readWindowName#{id} NSOSStatusErrorDomain(-1712) "
                                             "location=/Users/a/Documents/ tag=none virtual=none minimized=false "
                                             "maximized=false resizable=true mapping=notEvaluated",
                                             back));
    // The lines follow the order of reading, front window first, with one line for each failed
    // name. The last error that lost does not appear.
    EXPECT_EQ(enumerationLog(LogLevel::error),
              (QStringList{QString::fromStdString(withID("Finder read failed stage=readWindowName windowID={id} "
                                                         "domain=NSOSStatusErrorDomain code=-1700 description=<private>",
                                                         front)),
                           QString::fromStdString(withID("Finder read failed stage=readWindowName windowID={id} "
                                                         "domain=NSOSStatusErrorDomain code=-1712 description=<private>",
                                                         back))}));
}

// The expectations a failure names are user text too, in the language in effect.
class FinderEnumerationInEnglish : public FinderEnumerationTest {
protected:
    void SetUp() override
    {
        // The override replaces the base version, so it has to be called by hand to prepare the
        // simulator. The language is switched after that.
        FinderEnumerationTest::SetUp();
        Localization::shared().setResolved(AppLanguage::english);
    }
    // The language outlives the fixture, and other tests here compare Chinese texts such as "非空
    // String", so it has to be set back.
    void TearDown() override { Localization::shared().setResolved(AppLanguage::simplifiedChinese); }
};

TEST_F(FinderEnumerationInEnglish, NamesWhatItExpectedInEnglish)
{
    const SimWindow window = openFolder(QStringLiteral("Documents"), {{100, 100}, {600, 300}}, documentsURL);
    // An empty URL, a label one above the range and a missing value give three different
    // expectations in one snapshot. Each of them is a phrase that needs translating, unlike bare
    // type names such as NSNumber, which read the same in both languages.
    sim().fileManager().scriptTargetRead(window.number, Property::url, answers(Value::fromText(QString())));
    sim().fileManager().scriptTargetRead(window.number, Property::labelIndex, answers(Value::fromSigned(8)));
    sim().fileManager().scriptPropertyRead(window.number, Property::resizable, SimScriptingAnswer::answersNothing());

    const std::vector<FinderWindowSnapshot> snapshots = enumerate();
    // Has to come after the first enumeration, since from here on no application can be made and
    // the whole read fails.
    sim().fileManager().setScriptingUnavailable(true);
    const std::optional<FinderEnumerationFailure> noApplication = enumerationFailure();

    ASSERT_EQ(snapshots.size(), 1u);
    ASSERT_TRUE(noApplication);
    // The texts are made after the switch to English. The same three failures appear in Chinese in
    // the parameter cases above.
    EXPECT_EQ(describe(snapshots[0]),
              withID("{id} name=Documents location=!readTargetURL#{id} expected a non-empty String, got NSString "
                     "tag=!readTargetLabelIndex#{id} expected a Finder label index from 0...7, got NSNumber "
                     "virtual=none minimized=false maximized=false resizable=!readWindowResizable#{id} expected a "
                     "property value that is not nil, got nil mapping=notEvaluated",
                     window));
    // The message for the user opens with the title of the stage and goes on with advice. It
    // leaves out the detail of what was expected and what came, which the text form of a failure
    // shows.
    EXPECT_EQ(noApplication->localizedMessage(),
              QStringLiteral("Connect to Finder failed: Finder gave an answer Sorvan does not understand. Refresh in a moment; if it fails again, restart Finder."));
}

} // namespace
} // namespace sorvan::test
