/*
 * Drives a Scene of two panes with mouse events sent to the panel's window, and checks what the
 * controller makes of them: pane drops, divider drags, live moves of the whole Scene, repaints and
 * run loop modes. A test calls start() first, since it creates the controller and shows the panel
 * that receives the events. State such as the preview is checked straight after an event, while
 * window placement and the end of a trace need the simulated loop to run. The last test skips the
 * mouse and reports drags to the controller directly.
 */
#include "SessionDesktopSupport.h"

#include "foundation/LogCategories.h"
#include "session/pipeline/WorkspaceDragDiagnostics.h"
#include "session/pipeline/WorkspaceRunLoopMode.h"
#include "session/views/WorkspacePanel.h"
#include "session/views/WorkspaceSurface.h"
#include "views/testing/PaintCounter.h"

#include <QApplication>

#include <QTest>
#include <QWindow>

#include <ostream>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;

// A Scene of two panes side by side, its panel shown, driven by real mouse events. Points
// are the surface's (origin at its bottom left; 1000 × 600): the left pane's header is at
// y 514–542, the divider at x 494–506, the title strip above y 548.
class SurfaceDragsTest : public SessionDesktopTest {
protected:
    // With windows, notes goes to the left pane and mail to the right one before the first
    // refresh; without them both panes stay empty. Whether windows are attached decides if a press
    // on the title strip starts a live move.
    void start(bool withWindows)
    {
        controller = makeController(columns({100, 200, 1000, 600}, {left, right}));
        controller->buildPanels();
        if (withWindows) {
            attach(*controller, left, notes);
            attach(*controller, right, mail);
        }
        controller->updateSurface();
        show(*controller->panel(), views::Appearance::light);
        // Drops what was logged during the setup, so the tests read messages of their own drags.
        capture.clear();
    }

    // Flips y for Qt, which counts from the top; the 600 is the height given in start(). The
    // tests' half points are cut to whole pixels: {100.5, 528.5} becomes (100, 71).
    QPoint qt(WorkspacePoint p) const { return QPoint(int(p.x), int(600 - p.y)); }
    QWindow* window() const { return controller->panel()->windowHandle(); }
    void press(WorkspacePoint p) { QTest::mousePress(window(), Qt::LeftButton, Qt::NoModifier, qt(p)); }
    void moveTo(WorkspacePoint p) { QTest::mouseMove(window(), qt(p)); }
    void release(WorkspacePoint p) { QTest::mouseRelease(window(), Qt::LeftButton, Qt::NoModifier, qt(p)); }

    const QUuid left = QUuid::createUuid();
    const QUuid right = QUuid::createUuid();
    const DesktopWindow notes = openWindow(QStringLiteral("com.example.notes"), {50, 60, 700, 560});
    const DesktopWindow mail = openWindow(QStringLiteral("com.example.mail"), {400, 80, 420, 300});
    std::shared_ptr<WorkspaceSessionController> controller;
};

// The left pane's header is pressed and the pointer goes to `to` (and back to `back` when
// given) before the release. Tall windows need 500 pt each: stacked, more than the screen has.
struct PaneDragCase {
    const char* name;
    WorkspacePoint to;
    std::optional<WorkspacePoint> back;
    // Whether the drop is valid, which is also whether a preview shows before the release and the
    // operation is busy after it.
    bool commits;
    bool tallWindows = false;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of its
// type; without it a failure would print the raw bytes of the case.
void PrintTo(const PaneDragCase& c, std::ostream* os)
{
    *os << c.name;
}

class PaneDrag : public SurfaceDragsTest, public ::testing::WithParamInterface<PaneDragCase> {};

TEST_P(PaneDrag, ShowsAPreviewBeyondSixPointsAndCommitsOnlyAValidDrop)
{
    start(true);
    // The minimums go into the layout before it is copied below, so a refused drop can be compared
    // with the copy as a whole.
    if (GetParam().tallWindows) {
        for (const QUuid& pane : {left, right})
            controller->layout().minimumWindowSizes[pane] = {400, 500};
    }
    const WorkspaceLayout before = controller->layout();
    // Inside the left pane's header, which spans y 514–542.
    const WorkspacePoint down{100.5, 528.5};
    press(down);
    EXPECT_EQ(controller->selected(), left);
    moveTo(GetParam().to);
    if (GetParam().back)
        moveTo(*GetParam().back);
    // Checked while the button is still down, after the last move: an invalid target shows no
    // preview at all.
    EXPECT_EQ(controller->drags().preview().has_value(), GetParam().commits);
    release(GetParam().back.value_or(GetParam().to));
    EXPECT_FALSE(controller->drags().preview()) << "the release takes the preview away";
    EXPECT_FALSE(controller->drags().dragStart());
    // The release itself starts the operation; the windows are placed while the loop runs below.
    EXPECT_EQ(controller->operation().busy(), GetParam().commits);
    loop.runFor(10s);

    EXPECT_FALSE(controller->operation().busy());
    // A refused drop leaves the whole layout as it was, the frame and the minimum sizes included.
    if (!GetParam().commits) {
        EXPECT_EQ(controller->layout(), before);
        return;
    }
    EXPECT_NE(controller->layout().root, before.root) << "the panes changed places";
    EXPECT_EQ(controller->appliedLayout(), controller->layout());
    // Windows are looked up by pane, not by side: notes still belongs to the left pane's
    // identifier, wherever that pane is now.
    EXPECT_EQ(frameOf(notes), *controller->accessibilityFrame(left, controller->layout()));
    EXPECT_EQ(frameOf(mail), *controller->accessibilityFrame(right, controller->layout()));
}

// From x 100.5 to 106.5 is exactly 6 points, which is not yet a drag. Once the pointer has been
// further away, coming back to 102.5, 2 points from the press, keeps the preview. The right pane
// spans x 506–990, so 748.5 is at its middle and y 500.5 is close below its header, which asks for
// a place above it. That target fits with the ordinary windows and is refused with the tall ones.
// An x of 1100.5 lies beyond the panel's width of 1000.
INSTANTIATE_TEST_SUITE_P(
    Cases, PaneDrag,
    ::testing::Values(PaneDragCase{"SixPointsShowNothing", {106.5, 528.5}, std::nullopt, false},
                      PaneDragCase{"OverTheRightPaneDrops", {900.5, 300.5}, std::nullopt, true},
                      PaneDragCase{"BackWithinSixPointsKeepsThePreview", {900.5, 300.5}, WorkspacePoint{102.5, 528.5},
                                   true},
                      PaneDragCase{"OverItselfDropsNothing", {200.5, 300.5}, std::nullopt, false},
                      PaneDragCase{"OutsideThePanelDropsNothing", {1100.5, 300.5}, std::nullopt, false},
                      PaneDragCase{"AboveTheRightPaneWithTallWindowsDoesNotFit", {748.5, 500.5}, std::nullopt, false,
                                   true},
                      PaneDragCase{"AboveTheRightPaneFits", {748.5, 500.5}, std::nullopt, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SurfaceDragsTest, ADividerDragLaysTheWindowsOutAfterTheMoves)
{
    start(true);
    const WorkspaceLayout before = controller->layout();
    // At header height, but x 500.5 is within the divider's 494–506, so the divider is what gets
    // dragged.
    press({500.5, 530.5});
    moveTo({450.5, 530.5});
    moveTo({400.5, 530.5});
    EXPECT_NE(controller->layout(), before) << "the ratio follows the pointer";
    // The layout changes with the moves, while the windows are left to a task that is still
    // pending here.
    EXPECT_TRUE(controller->operation().layoutTask());
    release({400.5, 530.5});
    loop.runFor(10s);

    EXPECT_EQ(controller->appliedLayout(), controller->layout());
    const WorkspaceRect placed = frameOf(notes);
    EXPECT_EQ(placed, *controller->accessibilityFrame(left, controller->layout()));
    // An even split gives (980 − 12) / 2 = 484 points to a pane, and the divider went 100 points
    // to the left.
    EXPECT_LT(placed.size.width, 484) << "the left pane got narrower";
}

TEST_F(SurfaceDragsTest, AnEmptySceneMovesLiveWithATraceThatSettles)
{
    start(false);
    press({600.5, 590.5});
    // Keeps the first trace alive, so it can still be examined once the second press has put
    // another in its place.
    const std::shared_ptr<WorkspaceDragDiagnostics> first = controller->drags().diagnostics();
    ASSERT_TRUE(first);
    EXPECT_TRUE(capture.texts(lcWorkspaceDragTiming()).join('\n').contains(QStringLiteral("windows=0")));

    // A second drag before the first settled reports it with "next-drag".
    press({600.5, 590.5});
    // The first drag had no release; the second press alone ends its trace.
    EXPECT_TRUE(first->isFinished());
    EXPECT_TRUE(capture.texts(lcWorkspaceDragTiming()).join('\n').contains(QStringLiteral("reason=next-drag")));
    const std::shared_ptr<WorkspaceDragDiagnostics> trace = controller->drags().diagnostics();
    ASSERT_NE(trace, first);

    const WorkspacePoint origin = controller->layout().frame.origin;
    moveTo({640.5, 560.5});
    // 40 to the right and 30 down, exactly: these events go straight to the panel, with no scaled
    // viewer between. The loop has not run since the move, so the layout and the panel follow
    // within the event itself.
    EXPECT_EQ(controller->layout().frame.origin, (WorkspacePoint{origin.x + 40, origin.y - 30}));
    EXPECT_EQ(controller->panel()->frame().origin, controller->layout().frame.origin) << "the panel follows";
    release({640.5, 560.5});
    // The release ends the input; the trace finishes later, once the loop has run and the drag has
    // settled.
    loop.runFor(5s);
    EXPECT_TRUE(trace->inputEnded);
    EXPECT_TRUE(trace->isFinished());
    EXPECT_TRUE(capture.texts(lcWorkspaceDragTiming()).join('\n').contains(QStringLiteral("reason=settled")));
}

// A drag's moves and what the surface paints for them once Qt has run its events: moving the
// panel alone changes nothing it draws, while a moved divider redraws the panes.
struct DragPaintCase {
    const char* name;
    WorkspacePoint down;
    WorkspacePoint to;
    // Whether the moves cause paints beyond those of the press.
    bool paints;
};

void PrintTo(const DragPaintCase& c, std::ostream* os)
{
    *os << c.name;
}

class DragPaint : public SurfaceDragsTest, public ::testing::WithParamInterface<DragPaintCase> {};

TEST_P(DragPaint, OnlyAChangeOfWhatTheSurfaceShowsIsPainted)
{
    // Empty panes, since a Scene that holds windows starts no live move.
    start(false);
    // Handles the paints still due from showing the panel before the counter exists.
    QApplication::processEvents();
    views::PaintCounter surface(*controller->surface());
    const WorkspaceLayout before = controller->layout();
    press(GetParam().down);
    QApplication::processEvents();
    // The press may repaint the surface too, so the moves are measured against this count.
    const int pressed = surface.paints();
    // Goes a third of the way at a time: for the divider case x is about 473.8, 447.2 and then
    // 420.5. Both queues are emptied after each move, so that a repaint one of them holds back is
    // counted for that drag.
    for (const double step : {10.0, 20.0, 30.0}) {
        moveTo({GetParam().down.x + (GetParam().to.x - GetParam().down.x) * step / 30,
                GetParam().down.y + (GetParam().to.y - GetParam().down.y) * step / 30});
        loop.runUntilIdle();
        QApplication::processEvents();
    }
    // Without this, a drag that never started would pass the case that expects no paints.
    ASSERT_NE(controller->layout(), before) << "the drag changed the Scene";
    EXPECT_EQ(surface.paints() > pressed, GetParam().paints);
    release(GetParam().to);
    loop.runFor(5s);
}

INSTANTIATE_TEST_SUITE_P(
    Drags, DragPaint,
    ::testing::Values(DragPaintCase{"TheWholeSceneMovedLive", {600.5, 590.5}, {660.5, 550.5}, false},
                      DragPaintCase{"ADividerMoved", {500.5, 300.5}, {420.5, 300.5}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SurfaceDragsTest, WhileTheButtonIsHeldTheStagesCountAsTrackingUntilTheReleaseOrEscape)
{
    start(false);
    // A reference to the mode the session itself uses, so the checks below read its current value.
    const WorkspaceRunLoopMode& mode = *controller->services().runLoopMode;
    press({600.5, 590.5});
    EXPECT_EQ(mode.current(), QStringLiteral("tracking"));
    moveTo({640.5, 560.5});
    release({640.5, 560.5});
    EXPECT_EQ(mode.current(), QStringLiteral("default"));
    const std::shared_ptr<WorkspaceDragDiagnostics> trace = controller->drags().diagnostics();
    ASSERT_TRUE(trace);
    // The trace notes the mode in force at its inputs under keys such as "input:tracking". A
    // missing "input:default" shows that the mode was switched before the press was noted and
    // switched back after the release was.
    const auto& modes = trace->runLoopModes();
    EXPECT_TRUE(modes.contains(QStringLiteral("input:tracking")));
    EXPECT_FALSE(modes.contains(QStringLiteral("input:default"))) << "not the press, a move or the release";

    press({600.5, 590.5});
    ASSERT_EQ(mode.current(), QStringLiteral("tracking"));
    // Escape ends the tracking without a release, so the late release below must leave the mode
    // alone.
    QTest::keyClick(window(), Qt::Key_Escape);
    EXPECT_EQ(mode.current(), QStringLiteral("default")) << "the drag is over, the button still down";
    release({600.5, 590.5});
    EXPECT_EQ(mode.current(), QStringLiteral("default"));
}

TEST_F(SurfaceDragsTest, AWholeSceneDragOfHeldWindowsStartsNoLiveMove)
{
    start(true);
    // The same point that starts a live move in the empty Scene; here the attached windows rule it
    // out.
    press({600.5, 590.5});
    EXPECT_FALSE(controller->surface()->dragging) << "the press is silenced";
    EXPECT_FALSE(controller->drags().diagnostics());
    EXPECT_FALSE(controller->drags().dragStart());
}

TEST_F(SurfaceDragsTest, EveryReportWhileBusyIsIgnored)
{
    start(true);
    // Makes the controller busy without a drag of its own.
    controller->operation().begin();
    const WorkspaceLayout before = controller->layout();
    // Calls the controller directly, so it is the controller, not the surface, that has to turn
    // the reports down. The later phases come without an accepted beginning and must leave no
    // trace either.
    for (const WorkspaceDragPhase phase :
         {WorkspaceDragPhase::began, WorkspaceDragPhase::changed, WorkspaceDragPhase::ended}) {
        controller->handleDrag(WorkspaceDrag::pane(left), phase, {900, 500}, 1);
        controller->handleDrag(WorkspaceDrag::divider(QUuid::createUuid()), phase, {900, 500}, 1);
    }
    EXPECT_FALSE(controller->drags().dragStart());
    EXPECT_FALSE(controller->drags().preview());
    EXPECT_EQ(controller->layout(), before);
    EXPECT_FALSE(controller->operation().layoutTask());
}

} // namespace
} // namespace sorvan::test
