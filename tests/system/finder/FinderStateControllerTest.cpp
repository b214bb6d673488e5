/*
 * Runs the window state controller on a simulated desktop and file manager and checks what it
 * returns or throws, how many Apple events it sends, how much loop time it spends and what it
 * logs. A test opens a folder window, may change how the simulation behaves, runs controller tasks
 * on the loop and then compares. Simulated writes can show late or not at all, which is how the
 * read-back and settling paths are reached.
 */
#include "FinderControlTestSupport.h"

#include "platform/AppleEventCodes.h"
#include "platform/FinderScripting.h"
#include "system/finder/FinderAppleEventWindowPropertyAccess.h"
#include "system/finder/FinderAppleEventWindowStateController.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <variant>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;
using sim::SimWindow;
using sim::SimWriteTiming;
using Cause = FinderWindowControlFailureCause;
using Operation = FinderWindowControlOperation;
namespace EventID = platform::AppleEventID;
namespace Property = platform::FinderScripting::Property;

// A state controller over its own property access, pausing 0.1 s on the loop's clock.
class FinderStateControllerTest : public FinderControlTest {
protected:
    // One environment feeds the property access and the controller, so both work from the same
    // screens and clock. Each call builds a new controller, so a test that depends on state kept
    // between calls must hold on to one.
    std::shared_ptr<FinderAppleEventWindowStateController> controller()
    {
        const FinderControlEnvironment control = environment();
        return std::make_shared<FinderAppleEventWindowStateController>(
            loop.executor(), std::make_shared<FinderAppleEventWindowPropertyAccess>(loop.executor(), control),
            control.screens, control.clock);
    }

    std::string stateLine(const SimWindow& window, bool value)
    {
        return "Finder window state verified property=collapsed windowID=" + std::to_string(window.number)
               + " finderPID=" + std::to_string(finder.pid) + " value=" + (value ? "true" : "false");
    }
};

// A window minimised or not, asked to change, and the file manager taking its time.
struct CollapseCase {
    // Becomes part of the GoogleTest name, so it must be unique in its table and hold only
    // letters, digits and underscores.
    const char* name;
    bool minimizedBefore;
    bool collapse;
    SimWriteTiming timing;
    std::optional<bool> result;  // nothing: the change never shows
    int reads;                   // of the collapsed property
    int writes;
    std::chrono::milliseconds paused;
    bool logged;
};

void PrintTo(const CollapseCase& c, std::ostream* os)
{
    *os << c.name;
}

class SetCollapsed : public FinderStateControllerTest, public ::testing::WithParamInterface<CollapseCase> {};

TEST_P(SetCollapsed, WritesOnlyAChangeAndReadsItBack)
{
    const CollapseCase& c = GetParam();
    const SimWindow window = openFolder(QStringLiteral("W"), {{100, 100}, {600, 300}}, QStringLiteral("file:///w/"));
    sim().desktop().setWindowMinimized(window.number, c.minimizedBefore);
    // The first timing delays the collapsed property; the test of the window that never moves sets
    // the second, for the bounds.
    sim().fileManager().setTimings(window.number, sim::SimFileManagerTimings{c.timing, {}, {}, {}});
    const Operation operation = c.collapse ? Operation::minimize : Operation::restore;

    std::optional<bool> result;
    std::optional<FinderWindowControlFailure> failed;
    try {
        result = loop.runTask(controller()->setCollapsed(c.collapse, identity(window)));
    } catch (const FinderWindowControlFailure& caught) {
        failed = caught;
    }

    // A throw leaves result empty, so this comparison also catches an unexpected failure or an
    // unexpected success.
    EXPECT_EQ(result, c.result);
    if (!c.result) {
        EXPECT_EQ(failed, FinderWindowControlFailure(window.number, operation,
                                                     Cause::StateVerificationFailed{QStringLiteral("collapsed"),
                                                                                    c.collapse, c.minimizedBefore}));
    }
    EXPECT_EQ(eventsSent(EventID::getData, Property::collapsed), c.reads);
    EXPECT_EQ(eventsSent(EventID::setData, Property::collapsed), c.writes);
    EXPECT_EQ(elapsed(), c.paused);
    // Only a write that was read back is logged; a window already in the wanted state and one that
    // never changes both leave the info log empty.
    const QStringList expectedLog =
        c.logged ? QStringList{QString::fromStdString(stateLine(window, c.collapse))} : QStringList();
    EXPECT_EQ(controlLog(LogLevel::info), expectedLog);
}

// Reads include the one before the write. A window already in the wanted state stops there. With
// afterReads(2) two reads after the write still see the old value and the third sees the new one:
// 1 + 3 reads and two pauses of 100 ms. The write that never shows takes 1 + 20 reads and twenty
// pauses, so a pause follows the last read too, giving 2000 ms.
INSTANTIATE_TEST_SUITE_P(
    Finder, SetCollapsed,
    ::testing::Values(CollapseCase{"RestoringAWindowNotMinimised", false, false, {}, false, 1, 0, 0ms, false},
                      CollapseCase{"MinimisingAtOnce", false, true, {}, true, 2, 1, 0ms, true},
                      CollapseCase{"RestoringShownAtTheThirdRead", true, false, SimWriteTiming::afterReads(2), false, 4,
                                   1, 200ms, true},
                      CollapseCase{"MinimisingNeverShown", false, true, SimWriteTiming::never(), std::nullopt, 21, 1,
                                   2000ms, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A window laid into a cell: where it starts, what the case changes, the cell, and the frame
// it ends at or the failure.
struct PlaceCase {
    const char* name;
    WorkspaceRect frame;
    // Runs after the window is open and before the controller starts, so it can alter the window
    // or how the file manager lists it. It must not be empty, since calling an empty std::function
    // throws.
    std::function<void(sim::SimDesktopHarness&, const SimWindow&)> setUp;
    WindowLayoutSelection selection;
    std::variant<WorkspaceRect, Cause> outcome;
    int writes;  // of the bounds
};

void PrintTo(const PlaceCase& c, std::ostream* os)
{
    *os << c.name;
}

class PlaceWindow : public FinderStateControllerTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(PlaceWindow, LaysTheWindowIntoTheCellOfItsScreen)
{
    const PlaceCase& c = GetParam();
    const SimWindow window = openFolder(QStringLiteral("W"), c.frame, QStringLiteral("file:///w/"));
    c.setUp(sim(), window);

    std::optional<WorkspaceRect> placed;
    std::optional<FinderWindowControlFailure> failed;
    try {
        placed = loop.runTask(controller()->placeWindow(c.selection, identity(window)));
    } catch (const FinderWindowControlFailure& caught) {
        failed = caught;
    }

    if (const auto* frame = std::get_if<WorkspaceRect>(&c.outcome)) {
        EXPECT_EQ(placed, *frame);
        EXPECT_EQ(sim().desktop().window(window.number)->bounds, *frame);
        // Stops the test here on an empty log, because front() below needs an entry.
        ASSERT_EQ(controlLog(LogLevel::info).size(), 1);
        EXPECT_TRUE(controlLog(LogLevel::info).front().startsWith(
            QStringLiteral("Finder layout windowID=%1 cell=[").arg(window.number)));
    } else {
        EXPECT_EQ(failed, FinderWindowControlFailure(window.number, Operation::layout, std::get<Cause>(c.outcome)));
    }
    EXPECT_EQ(eventsSent(EventID::setData, Property::bounds), c.writes);
}

void nothing(sim::SimDesktopHarness&, const SimWindow&) {}

// Cells are counted from 0, from left to right.
const WindowLayoutSelection leftHalf{WindowLayoutTemplate::twoColumns, 0};
const WindowLayoutSelection rightHalf{WindowLayoutTemplate::twoColumns, 1};
const WindowLayoutSelection wholeScreen{WindowLayoutTemplate::fullScreen, 0};

// The first screen's usable area is 1440 x 875 at (0, 25), the second's is 1920 x 1080 at (1440,
// 0). A window 600 wide at x=1140 has 300 on either side of x=1440, and the tie goes to the first;
// at x=1340 it has 100 on the first and 500 on the second, which wins. The cases that end in a
// cause fail before the bounds are written, hence their count of 0.
INSTANTIATE_TEST_SUITE_P(
    Finder, PlaceWindow,
    ::testing::Values(
        PlaceCase{"TheWholeCell", {{100, 100}, {600, 300}}, nothing, leftHalf, WorkspaceRect(0, 25, 720, 875), 1},
        PlaceCase{"TooWideForTheRightHalfGoesFlushRight",
                  {{100, 100}, {600, 300}},
                  [](sim::SimDesktopHarness& sim, const SimWindow& window) {
                      // The right half is 720 wide and this window cannot go below 900. The first
                      // write leaves it too wide, and the second moves it so that its right edge
                      // meets the screen's: 1440 - 900 = 540.
                      sim.desktop().updateWindow(window.number,
                                                 [](SimWindow& w) { w.minimumSize = WorkspaceSize{900, 200}; });
                  },
                  rightHalf, WorkspaceRect(540, 25, 900, 875), 2},
        PlaceCase{"EqualPartsOnTwoDisplaysGoToTheFirst", {{1140, 100}, {600, 300}}, nothing, wholeScreen,
                  WorkspaceRect(0, 25, 1440, 875), 1},
        PlaceCase{"MostlyOnTheSecondDisplay", {{1340, 100}, {600, 300}}, nothing, wholeScreen,
                  WorkspaceRect(1440, 0, 1920, 1080), 1},
        PlaceCase{"OffEveryScreen",
                  {{100, 100}, {600, 300}},
                  [](sim::SimDesktopHarness& sim, const SimWindow& window) {
                      sim.desktop().setWindowBounds(window.number, {{-5000, -5000}, {600, 300}});
                  },
                  leftHalf, Cause::ScreenUnavailable{}, 0},
        PlaceCase{"NotResizable",
                  {{100, 100}, {600, 300}},
                  [](sim::SimDesktopHarness& sim, const SimWindow& window) {
                      sim.desktop().updateWindow(window.number, [](SimWindow& w) { w.resizable = false; });
                  },
                  leftHalf, Cause::WindowNotResizable{}, 0},
        PlaceCase{"NotListed",
                  {{100, 100}, {600, 300}},
                  [](sim::SimDesktopHarness& sim, const SimWindow& window) {
                      sim.fileManager().setListings(window.number, 0);
                  },
                  leftHalf, Cause::SourceWindowMissing{}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FinderStateControllerTest, AWindowThatNeverMovesFailsAgainstItsAlignedFrameAndIsLogged)
{
    const SimWindow window = openFolder(QStringLiteral("W"), {{100, 100}, {600, 300}}, QStringLiteral("file:///w/"));
    sim().fileManager().setTimings(window.number, sim::SimFileManagerTimings{{}, SimWriteTiming::never(), {}, {}});

    const std::optional<FinderWindowControlFailure> failed =
        controlFailure(controller()->placeWindow(leftHalf, identity(window)));

    // The size it kept, 600 x 300, goes flush left and centred in the cell's height.
    const FinderWindowControlFailure expected(
        window.number, Operation::layout,
        Cause::BoundsVerificationFailed{FinderWindowBounds{313, 0, 613, 600}, FinderWindowBounds{100, 100, 400, 700}});
    // Bounds run top, left, bottom, right. Centring 300 in the cell's 875 gives a top of 25 +
    // 287.5 = 312.5 and a bottom of 612.5, which round to 313 and 613. The actual bounds are the
    // starting frame, since neither write took effect.
    EXPECT_EQ(failed, expected);
    EXPECT_EQ(eventsSent(EventID::setData, Property::bounds), 2) << "the cell, then the aligned frame";
    EXPECT_EQ(elapsed(), 600ms) << "each settling ends after three unchanged re-reads";
    EXPECT_EQ(controlLog(LogLevel::error), QStringList{QStringLiteral("Finder layout failed: ") + expected.localizedMessage()});
}

TEST_F(FinderStateControllerTest, MaximisingKeepsTheFrameThatRestoringGivesBackOnce)
{
    const WorkspaceRect before{{100, 100}, {600, 300}};
    const SimWindow window = openFolder(QStringLiteral("W"), before, QStringLiteral("file:///w/"));
    // All steps share one controller, because the frame kept by maximising must still be there for
    // the later restore.
    const auto states = controller();
    const auto boundsNow = [&] { return sim().desktop().window(window.number)->bounds; };

    loop.runTask(states->setMaximized(true, identity(window)));
    EXPECT_EQ(boundsNow(), WorkspaceRect(0, 25, 1440, 875)) << "the visible frame of its screen";
    // Had this call stored the current frame, the restore below would give back 1440 x 875 instead
    // of 600 x 300.
    loop.runTask(states->setMaximized(true, identity(window)));
    EXPECT_EQ(boundsNow(), WorkspaceRect(0, 25, 1440, 875));

    loop.runTask(states->setMaximized(false, identity(window)));
    EXPECT_EQ(boundsNow(), before) << "a second maximise does not replace the frame kept";
    // The first restore used up the kept frame, so this one fails and leaves the window where it
    // is.
    EXPECT_EQ(controlFailure(states->setMaximized(false, identity(window))),
              FinderWindowControlFailure(window.number, Operation::restoreSize, Cause::RestoreFrameUnavailable{}));
    EXPECT_EQ(boundsNow(), before);
}

TEST_F(FinderStateControllerTest, ACancelledLayoutWritesNothing)
{
    const SimWindow window = openFolder(QStringLiteral("W"), {{100, 100}, {600, 300}}, QStringLiteral("file:///w/"));
    TaskHandle<WorkspaceRect> layout = spawn(loop.executor(), controller()->placeWindow(leftHalf, identity(window)));
    // The cancel is requested before the loop is run; the task still reads the bounds and then
    // stops ahead of the write.
    layout.cancel();
    loop.runUntilIdle();

    ASSERT_TRUE(layout.isFinished());
    std::optional<FinderWindowControlFailure> failed;
    try {
        layout.result();
    } catch (const FinderWindowControlFailure& caught) {
        failed = caught;
    }
    EXPECT_EQ(failed, FinderWindowControlFailure(window.number, Operation::layout, Cause::OperationCancelled{}));
    EXPECT_EQ(eventsSent(EventID::getData, Property::bounds), 1) << "the checks before the write still ran";
    EXPECT_EQ(eventsSent(EventID::setData, Property::bounds), 0);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(sim().desktop().window(window.number)->bounds, (WorkspaceRect{{100, 100}, {600, 300}}));
}

} // namespace
} // namespace sorvan::test
