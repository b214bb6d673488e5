/*
 * Covers two parts of a window snapshot that take more than one plain property read: the special
 * place a window shows when it has no folder, such as Recents, and whether the window fills its
 * screen. A window is opened first, because scripted answers are tied to its number; then an
 * answer may be changed, and the enumeration runs last. The results are compared with the snapshot
 * and, in most tests, with the log. Where such a step fails, the failure belongs to that property,
 * and the window itself still has to be in the result.
 */
#include "FinderEnumerationTestSupport.h"
#include "FinderSnapshotText.h"

#include "platform/AppleEventCodes.h"
#include "platform/AppleEventError.h"
#include "platform/FinderScripting.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace sorvan::test {
namespace {

using platform::AppleEventDescriptor;
using platform::Value;
using platform::appleEventError;
using sim::SimFileManagerEventAnswer;
using sim::SimFileManagerTarget;
using sim::SimScriptingAnswer;
using sim::SimWindow;
namespace Code = platform::AppleEventErrorCode;
namespace Property = platform::FinderScripting::Property;

// Names one kind of event: a get-data event that asks for the target property. An answer scripted
// under this key is used for the extra question about the place, while the ordinary read of the
// target is scripted with scriptPropertyRead.
const sim::SimFileManagerEventKey targetRead{platform::AppleEventID::getData, Property::target};

// What the file manager answers for the target of a place that is no folder: an alias
// specifier by name, with the given name.
AppleEventDescriptor aliasNamed(const QString& name)
{
    // An object specifier is first built as a record with its four parts: the class wanted, the
    // container, the form of the key and the key itself. The null container stands for the
    // application as the root, and the key form says that the key is a name.
    AppleEventDescriptor record = AppleEventDescriptor::record();
    record.setDescriptor(platform::ObjectSpecifierKey::desiredClass,
                         AppleEventDescriptor::typeCode(platform::FinderScripting::Class::alias));
    record.setDescriptor(platform::ObjectSpecifierKey::container, AppleEventDescriptor::null());
    record.setDescriptor(platform::ObjectSpecifierKey::keyForm,
                         AppleEventDescriptor::enumCode(platform::ObjectSpecifierForm::name));
    record.setDescriptor(platform::ObjectSpecifierKey::keyData, AppleEventDescriptor::text(name));
    // The coercion comes last, when the four parts are set, because it changes the type of the
    // record to that of an object specifier.
    return *record.coerced(platform::AppleEventType::objectSpecifier);
}

// A window of the file manager named `name` whose place the case sets up; it is recognised,
// or not, after a number of extra target events and with the lines logged for that step.
struct PlaceCase {
    const char* name;
    const char* windowName;
    // Runs when the window is already open, since the answers it scripts need the window's number.
    std::function<void(sim::SimFileManager&, std::uint32_t window)> setUp;
    std::optional<FinderVirtualLocation> expected;
    // Zero means that the extra question is not asked at all, which differs from asking it and
    // getting no usable answer.
    int targetEvents;
    const char* logged;  // the line of the extra step, error or debug; "{id}" is the window's number
};

void PrintTo(const PlaceCase& c, std::ostream* os)
{
    *os << c.name;
}

class VirtualPlace : public FinderEnumerationTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(VirtualPlace, IsRecognisedOnlyByItsNameAndAnAliasReply)
{
    // A window opened on a virtual place has no folder, so the ordinary read of its target fails.
    // That failure together with a known window name is what leads to the extra event. The cases
    // below take away one of these conditions at a time, or change the reply.
    const SimWindow window = sim().openBrowserWindow(finder, QString::fromUtf8(GetParam().windowName),
                                                     {{100, 100}, {600, 300}}, SimFileManagerTarget::virtualPlace());
    // Must stand between opening and enumerating: it needs the number, and its answers have to be
    // in place before the first read. A case may even replace the target of the window.
    GetParam().setUp(sim().fileManager(), window.number);

    const std::vector<FinderWindowSnapshot> snapshots = enumerate();

    ASSERT_EQ(snapshots.size(), 1u);
    EXPECT_EQ(snapshots[0].virtualLocation, GetParam().expected);
    // Counts the extra events only, so a case that expects 0 also shows that no needless question
    // went to the file manager.
    EXPECT_EQ(targetEventsSent(), GetParam().targetEvents);
    // The null check comes before withID, since a case without a line has no text in which the
    // number could be put.
    const QString stepLine = GetParam().logged ? QString::fromStdString(withID(GetParam().logged, window)) : QString();
    QStringList stepLines;
    // The failed ordinary read of the target writes an error line of its own, with the stage
    // readWindowTarget. The filter leaves that line out and keeps the two forms of the extra step:
    // failures name the stage readVirtualLocation, successes begin with "Finder virtual location".
    for (const QString& line : enumerationLog(LogLevel::error) + enumerationLog(LogLevel::debug)) {
        if (line.contains(QStringLiteral("readVirtualLocation")) || line.startsWith(QStringLiteral("Finder virtual location")))
            stepLines << line;
    }
    // Compares whole lists, so a line written twice fails the test just as a missing one does.
    EXPECT_EQ(stepLines, GetParam().logged ? QStringList{stepLine} : QStringList());
}

INSTANTIATE_TEST_SUITE_P(
    Finder, VirtualPlace,
    ::testing::Values(
        PlaceCase{"RecentsInTheFileManagersLanguage", "Zuletzt benutzt", [](auto&, std::uint32_t) {},
                  FinderVirtualLocation::recents, 1, "Finder virtual location windowID={id} kind=recents"},
        PlaceCase{"SharedInEnglish", "Shared", [](auto&, std::uint32_t) {}, FinderVirtualLocation::shared, 1,
                  "Finder virtual location windowID={id} kind=shared"},
        PlaceCase{"ANameOfNoPlaceSendsNothing", "Downloads", [](auto&, std::uint32_t) {}, std::nullopt, 0, nullptr},
        PlaceCase{"ANamedAliasIsNoPlace", "Zuletzt benutzt",
                  [](sim::SimFileManager& fm, std::uint32_t window) {
                      // The reply is an alias specifier as such, but it carries the name "x". That
                      // is a usable answer which does not mean a place, so no location is set and,
                      // unlike in the next case, nothing is logged.
                      fm.scriptEvent(window, targetRead, SimFileManagerEventAnswer::replies(aliasNamed(QStringLiteral("x"))));
                  },
                  std::nullopt, 1, nullptr},
        PlaceCase{"AReplyWithoutAnswer", "Zuletzt benutzt",
                  [](sim::SimFileManager& fm, std::uint32_t window) {
                      // Here the event succeeds but its reply holds no answer. That counts as an
                      // invalid response and is logged, though the window stays in the result
                      // without a place.
                      fm.scriptEvent(window, targetRead, SimFileManagerEventAnswer::repliesWithoutDirectObject());
                  },
                  std::nullopt, 1,
                  "Finder invalid response stage=readVirtualLocation windowID={id} expected=Finder target descriptor "
                  "actual=NSAppleEventDescriptor"},
        PlaceCase{"AFailedTargetEvent", "Zuletzt benutzt",
                  [](sim::SimFileManager& fm, std::uint32_t window) {
                      // The ordinary read of the target still fails as for any place, so the event
                      // is sent; then the event itself times out with -1712. The line gives domain
                      // and code, and the description is masked as private.
                      fm.scriptEvent(window, targetRead, SimFileManagerEventAnswer::fails(appleEventError(Code::timedOut)));
                  },
                  std::nullopt, 1,
                  "Finder read failed stage=readVirtualLocation windowID={id} domain=NSOSStatusErrorDomain code=-1712 "
                  "description=<private>"},
        PlaceCase{"AFolderNamedLikeAPlace", "Zuletzt benutzt",
                  [](sim::SimFileManager& fm, std::uint32_t window) {
                      // Gives the window a real folder while it keeps the name of a place. Its
                      // target can be read, so the name alone does not lead to the extra event.
                      fm.setTarget(window, SimFileManagerTarget::folder(QStringLiteral("file:///Users/a/Zuletzt/")));
                  },
                  std::nullopt, 0, nullptr},
        PlaceCase{"ATargetFailingOtherwise", "Zuletzt benutzt",
                  [](sim::SimFileManager& fm, std::uint32_t window) {
                      // The target read fails here with a timeout, not with the -1728 that a
                      // window on a virtual place gives. Another error says nothing about a place,
                      // so no event is sent even though the name fits.
                      fm.scriptPropertyRead(window, Property::target, SimScriptingAnswer::fails(appleEventError(Code::timedOut)));
                  },
                  std::nullopt, 0, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FinderEnumerationTest, ARecentsWindowHasNoLocationButItsPlace)
{
    // Uses the English name, while most cases above use the German one. Both have to be known as
    // Recents.
    const SimWindow recents = sim().openBrowserWindow(finder, QStringLiteral("Recents"), {{100, 100}, {600, 300}},
                                                      SimFileManagerTarget::virtualPlace());

    const std::vector<FinderWindowSnapshot> snapshots = enumerate();

    ASSERT_EQ(snapshots.size(), 1u);
    // Location and tag are both read from the target, so its single failure with -1728 appears in
    // both fields. The place is still found and stands beside them as virtual=recents.
    EXPECT_EQ(describe(snapshots[0]), withID("{id} name=Recents location=!readWindowTarget#{id} "
                                             "NSOSStatusErrorDomain(-1728) tag=!readWindowTarget#{id} "
                                             "NSOSStatusErrorDomain(-1728) virtual=recents minimized=false "
                                             "maximized=false resizable=true mapping=notEvaluated",
                                             recents));
    EXPECT_EQ(enumerationLog(LogLevel::error),
              QStringList{QString::fromStdString(withID("Finder read failed stage=readWindowTarget windowID={id} "
                                                        "domain=NSOSStatusErrorDomain code=-1728 description=<private>",
                                                        recents))})
        << "the failed target is logged once";
}

TEST_F(FinderEnumerationTest, AnInventoryFailureLeavesEveryMaximisedStateUnavailable)
{
    // Back has just the bounds that count as maximised in the cases further down, and Front has
    // not. Both must still read as unavailable, which shows that the state is not guessed from the
    // file manager's own data.
    const SimWindow back = openFolder(QStringLiteral("Back"), {{0, 25}, {1440, 875}}, QStringLiteral("file:///a/"));
    const SimWindow front = openFolder(QStringLiteral("Front"), {{150, 150}, {600, 300}}, QStringLiteral("file:///b/"));
    sim().desktop().answerWindowList(sim::SimRawAnswer::null());

    const std::vector<FinderWindowSnapshot> snapshots = enumerate();

    // The texts are in Chinese because no fixture here switches the language. The spaces at both
    // ends join this piece to the parts before and after it.
    const char* const maximized = " maximized=!readWindowMaximized#{id} expected 唯一对应 Finder 窗口的位置、尺寸与屏幕可用区域, "
                                  "got CGWindowListCopyWindowInfo 返回 nil；该接口没有提供 NSError ";
    ASSERT_EQ(snapshots.size(), 2u);
    // Front was opened last and so comes first. Only the maximised state is lost: name, location,
    // tag and the other states do not depend on the window list.
    EXPECT_EQ(describe(snapshots[0]),
              withID("{id} name=Front location=/b/ tag=none virtual=none minimized=false", front) + withID(maximized, front)
                  + "resizable=true mapping=notEvaluated");
    EXPECT_EQ(describe(snapshots[1]),
              withID("{id} name=Back location=/a/ tag=none virtual=none minimized=false", back) + withID(maximized, back)
                  + "resizable=true mapping=notEvaluated");
}

// One window and what the window server, the processes and the screens say of it.
struct MaximizedCase {
    const char* name;
    WorkspaceRect bounds;
    // Gets the whole simulator and not just the file manager, because cases change processes,
    // other applications and the window list.
    std::function<void(sim::SimDesktopHarness&, const SimWindow&)> setUp;
    std::optional<bool> expected;  // nothing: unavailable
    // Null where a value is expected, since the test returns before it reads the prefix. Only the
    // start is compared, as the rest of the text lists details such as window records or screens.
    const char* actualPrefix;      // the start of the failure's actual text; "{id}" is the window's number
};

void PrintTo(const MaximizedCase& c, std::ostream* os)
{
    *os << c.name;
}

class MaximizedState : public FinderEnumerationTest, public ::testing::WithParamInterface<MaximizedCase> {};

TEST_P(MaximizedState, ComparesTheWindowServersBoundsWithTheBestScreen)
{
    const SimWindow window = openFolder(QStringLiteral("W"), GetParam().bounds, QStringLiteral("file:///w/"));
    // Runs after the window is open, so a case can change what the window server says of it
    // without touching what the file manager says.
    GetParam().setUp(sim(), window);

    const std::vector<FinderWindowSnapshot> snapshots = enumerate();

    ASSERT_EQ(snapshots.size(), 1u);
    // There are two layers here. The outer one must be present before it is dereferenced on the
    // next line; the state inside then holds either a value or the failure that kept it from being
    // read.
    ASSERT_TRUE(snapshots[0].maximized);
    const FinderMetadataState<bool>& maximized = *snapshots[0].maximized;
    if (GetParam().expected) {
        EXPECT_EQ(maximized, FinderMetadataState<bool>::available(*GetParam().expected));
        // Ends the cases with a value here; everything below is about the failure.
        return;
    }
    // Has to stop the test when there is a value, because std::get on the next line throws if the
    // state is not Unavailable.
    ASSERT_FALSE(maximized.value());
    const FinderEnumerationFailure& failure = std::get<FinderMetadataState<bool>::Unavailable>(maximized.cases()).failure;
    EXPECT_EQ(failure.stage, FinderEnumerationStage::readWindowMaximized);
    EXPECT_EQ(failure.sourceWindowID, window.number);
    // Gives null when the cause is a system error and not an invalid response, so the pointer is
    // checked before its text is read.
    const auto* invalid = std::get_if<FinderEnumerationFailureCause::InvalidResponse>(&failure.cause.cases());
    ASSERT_TRUE(invalid);
    EXPECT_TRUE(invalid->actual.startsWith(QString::fromStdString(withID(GetParam().actualPrefix, window))))
        << invalid->actual.toStdString();
    // The other properties of the window are read without trouble, so the one line is that of the
    // maximised state.
    EXPECT_EQ(enumerationLog(LogLevel::error).size(), 1);
}

// Stands in for cases that change nothing. An empty std::function would throw when the test calls
// setUp.
void nothing(sim::SimDesktopHarness&, const SimWindow&) {}

// The first display's visible frame runs from 0 to 1440 and from 25 to 900. Bounds {1, 26}, {1439,
// 873} have edges 1, 26, 1440 and 899, each at most 1 off, so the result is true although the
// height is 2 short: edges are compared, not sizes. A top edge at 26.5 is 1.5 off and gives false.
// The window from 1000 to 2440 has 440 points on the first display and 1000 on the second, so it
// is measured against the second and does not fill it.
INSTANTIATE_TEST_SUITE_P(
    Finder, MaximizedState,
    ::testing::Values(
        MaximizedCase{"FillsTheVisibleFrame", {{0, 25}, {1440, 875}}, nothing, true, nullptr},
        MaximizedCase{"EachEdgeWithinOnePoint", {{1, 26}, {1439, 873}}, nothing, true, nullptr},
        MaximizedCase{"OneEdgeOneAndAHalfOff", {{0, 26.5}, {1440, 873.5}}, nothing, false, nullptr},
        MaximizedCase{"FillsTheWholeFrameUnderTheMenuBar", {{0, 0}, {1440, 900}}, nothing, false, nullptr},
        MaximizedCase{"FillsTheSecondDisplay", {{1440, 0}, {1920, 1080}}, nothing, true, nullptr},
        MaximizedCase{"MostlyOnTheSecondDisplay", {{1000, 25}, {1440, 875}}, nothing, false, nullptr},
        MaximizedCase{"TwoFileManagers",
                      {{0, 25}, {1440, 875}},
                      [](sim::SimDesktopHarness& sim, const SimWindow&) { sim.fileManager().launch(); },
                      std::nullopt, "发现多个 Finder 进程 PID："},
        MaximizedCase{"TwoWindowsWithItsNumber",
                      {{0, 25}, {1440, 875}},
                      [](sim::SimDesktopHarness& sim, const SimWindow& window) {
                          // A window of another application is given the same number in the window
                          // list. The number then no longer picks out one entry, and the state
                          // becomes unavailable even though the window itself fills the visible
                          // frame.
                          const sim::SimProcess editor = sim.launchApp(QStringLiteral("com.example.editor"));
                          const SimWindow other = sim.openWindow(editor, {{0, 25}, {300, 200}});
                          sim.desktop().editWindowDescription(other.number, platform::WindowDescriptionKey::number,
                                                              Value::fromUnsigned(window.number));
                      },
                      std::nullopt, "Finder PID="},
        MaximizedCase{"WithoutBounds",
                      {{0, 25}, {1440, 875}},
                      [](sim::SimDesktopHarness& sim, const SimWindow& window) {
                          // The window stays in the list under its number but without bounds, so
                          // it can be found and yet not compared with a screen.
                          sim.desktop().editWindowDescription(window.number, platform::WindowDescriptionKey::bounds,
                                                              std::nullopt);
                      },
                      std::nullopt, "Finder PID="},
        MaximizedCase{"OnNoScreen",
                      {{100, 100}, {300, 200}},
                      [](sim::SimDesktopHarness& sim, const SimWindow& window) {
                          // Only the window server's bounds move away; no display reaches to
                          // -5000, so there is no best screen. The failure names the bounds first
                          // and then the screens that were tried, and the prefix stops where the
                          // values of the first screen begin.
                          sim.desktop().setWindowBounds(window.number, {{-5000, -5000}, {300, 200}});
                      },
                      std::nullopt, "bounds=(-5000.0, -5000.0, 300.0, 200.0), screens=[FinderWindowScreen(frame: "}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
