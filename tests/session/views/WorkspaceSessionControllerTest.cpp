/*
 * Checks the scene registry and the session controller from the first show to the end of the
 * session, on the fixture's own screens, mouse, notification centre and clock. Tests that call
 * show() start with monitors installed and a presentation task or a group restore begun. Those
 * that call buildPanels() alone start with windows that present nothing, so a later change can be
 * put down to the step under test. Time moves when a test runs the loop, which lets checks made
 * straight after a call see work that has started but not finished.
 */
#include "SessionTestSupport.h"

#include "platform/ApplicationNotifications.h"
#include "platform/WorkspaceNotifications.h"
#include "session/pipeline/WorkspaceSnapshotDrag.h"
#include "session/views/WorkspaceBackingView.h"
#include "session/views/WorkspacePanel.h"
#include "session/views/WorkspaceSessionControllerRegistry.h"
#include "session/views/WorkspaceLabel.h"
#include "session/views/WorkspaceSurface.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

namespace sorvan::test {
namespace {

// sendEvent() delivers synchronously and bypasses the event queue, so the widget's handler has run
// by the time this returns. No release follows the press.
void press(QWidget* widget)
{
    // The left button is passed twice because Qt takes first the button that caused the event and
    // then the set of buttons held down at that moment.
    QMouseEvent event(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// The key goes straight to the widget, so it needs neither keyboard focus nor an active window.
void pressEscape(QWidget* widget)
{
    QKeyEvent event(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

using namespace std::chrono_literals;

using RegistryTest = SessionTest;

// The Scene's id decides whether a controller is reused; the name and the layout play no part in
// the lookup.
TEST_F(RegistryTest, AKnownSceneKeepsItsControllerAndLayoutAndTakesTheNewName)
{
    WorkspaceSessionControllerRegistry registry(nullptr, services());
    const QUuid scene = QUuid::createUuid();
    const auto first = registry.controller(scene, QStringLiteral("First"), demoLayout());
    // The panels are built before the second lookup so that the new name has a window title and a
    // label to reach.
    first->buildPanels();
    // Copied after buildPanels(), which may centre the frame. A comparison with demoLayout() could
    // then fail for a reason that has nothing to do with the registry.
    const WorkspaceLayout shown = first->layout();

    WorkspaceLayout other;
    other.frame = {0, 0, 500, 500};
    const auto second = registry.controller(scene, QStringLiteral("Second"), other);

    EXPECT_EQ(second, first);
    EXPECT_EQ(second->layout(), shown) << "the layout passed for a known Scene is not used";
    EXPECT_EQ(second->workspaceName(), QStringLiteral("Second"));
    EXPECT_EQ(second->panel()->windowTitle(), QStringLiteral("Second"));
    EXPECT_EQ(second->surface()->workspaceTitle(), QStringLiteral("Second"));
    EXPECT_EQ(second->surface()->titleLabel()->text(), QStringLiteral("Second"));
    EXPECT_EQ(second->surface()->accessibleName(), QStringLiteral("Second 场景"));

    // The same layout under a fresh id is taken over, so it was the known id that kept it out
    // above. Three lookups with two ids leave two sessions.
    const auto another = registry.controller(QUuid::createUuid(), QStringLiteral("Other"), other);
    EXPECT_NE(another, first);
    EXPECT_EQ(another->layout().frame, other.frame);
    EXPECT_EQ(registry.sessions().size(), 2U);
}

using ShowTest = SessionTest;

TEST_F(ShowTest, TheFirstShowCentresTheSceneOnTheFirstScreenAndInstallsOnce)
{
    // A second screen to the left must not be used: the first listed one is the main screen.
    platform::Screen left;
    left.frame = {-1280, 0, 1280, 800};
    left.visibleFrame = left.frame;
    screens->list.push_back(left);

    const auto controller = makeController(demoLayout());
    controller->show();

    // Visible frame (0, 0, 1920, 1055): the centre is (960, 527.5).
    const WorkspaceRect centred{420, 177.5, 1080, 700};
    // For a size of 1080 by 700 the origin is 960 - 540 = 420 and 527.5 - 350 = 177.5. The wanted
    // layout, the applied layout and both windows have to agree on it.
    EXPECT_EQ(controller->layout().frame, centred);
    EXPECT_EQ(controller->appliedLayout()->frame, centred);
    EXPECT_EQ(controller->panel()->frame(), centred);
    EXPECT_EQ(controller->backdrop()->frame(), centred);
    EXPECT_TRUE(controller->panel()->isVisible());
    EXPECT_TRUE(controller->backdrop()->isVisible());
    // Coming to the front leaves the panel at level 1. Later tests lower it to 0 first, so that a
    // raise, or the lack of one, can be seen.
    EXPECT_EQ(controller->panel()->level(), 1);
    EXPECT_EQ(controller->surface()->systemButtons.size(), 3U);
    EXPECT_EQ(controller->panel()->contentView(), controller->surface());
    EXPECT_TRUE(controller->monitors().hasTimer());
    EXPECT_TRUE(controller->monitors().hasGlobalMonitor());
    EXPECT_TRUE(controller->monitors().hasLocalMonitor());
    EXPECT_EQ(mouse->installs, 1);

    WorkspacePanel* panel = controller->panel();
    // The origin is written into the layout without being applied, so the second show() has to
    // carry it to the panel. It also shows that centring is not repeated: the frame stays at (0,
    // 0) and does not go back to (420, 177.5).
    controller->layout().frame.origin = {0, 0};
    controller->show();
    EXPECT_EQ(controller->panel(), panel) << "built once";
    EXPECT_EQ(mouse->installs, 1) << "installed once";
    EXPECT_EQ(controller->panel()->frame(), (WorkspaceRect{0, 0, 1080, 700})) << "refreshed";
}

// With an empty screen list there is no visible frame to centre in, and building the panels must
// cope with that and leave the origin alone.
TEST_F(ShowTest, WithoutScreensTheLayoutFrameStaysWhereItIs)
{
    screens->list.clear();
    const auto controller = makeController(demoLayout());
    controller->buildPanels();
    EXPECT_EQ(controller->layout().frame, demoLayout().frame);
}

TEST_F(ShowTest, AMinimisedPanelIsRestored)
{
    const auto controller = makeController(demoLayout());
    controller->show();
    controller->panel()->setWindowState(Qt::WindowMinimized);
    // Asserted first because on a platform that ignored the minimised state the check after show()
    // would pass without proving anything.
    ASSERT_TRUE(controller->panel()->isMiniaturized());

    controller->show();
    EXPECT_FALSE(controller->panel()->isMiniaturized());
}

// `busy` is set up before show(); the other two flags are what the restore debt and the operation
// must look like straight after it.
struct GroupRestoreCase {
    const char* name;
    bool busy;
    bool pendingAfter;
    bool busyAfter;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name on
// failure instead of its raw bytes.
void PrintTo(const GroupRestoreCase& c, std::ostream* os) { *os << c.name; }

class GroupRestoreTest : public SessionTest, public ::testing::WithParamInterface<GroupRestoreCase> {};

TEST_P(GroupRestoreTest, AnOwedRestoreStartsOnlyWhenIdle)
{
    const auto controller = makeController(demoLayout());
    // The mark alone makes show() owe a restore; no window is attached for it.
    controller->members().markMinimizedByGroup(QUuid::createUuid());
    if (GetParam().busy)
        controller->operation().begin();
    // Idle, show() turns the debt into a running operation, so nothing is owed and the session is
    // busy. Busy, the operation begun above stays and the debt waits. The loop is not run in
    // between, so a started restore cannot finish before the checks.
    controller->show();
    EXPECT_EQ(controller->group().restoreOwed(), GetParam().pendingAfter);
    EXPECT_EQ(controller->operation().busy(), GetParam().busyAfter);
    EXPECT_FALSE(controller->presentation().task().has_value()) << "no presenting while busy";
}

// The name function supplies the test names, which GoogleTest limits to letters, digits and
// underscores and requires to be unique within the suite.
INSTANTIATE_TEST_SUITE_P(Show, GroupRestoreTest,
                         ::testing::Values(GroupRestoreCase{"Idle_RestoreStartsAndHoldsBusy", false, false, true},
                                           GroupRestoreCase{"Busy_RestoreStaysOwed", true, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The counterpart of the restore cases: with no mark, show() takes the other branch, leaves the
// operation idle and starts presenting.
TEST_F(ShowTest, WithoutGroupMinimisedWindowsNothingIsOwed)
{
    const auto controller = makeController(demoLayout());
    controller->show();
    EXPECT_FALSE(controller->group().restoreOwed());
    EXPECT_FALSE(controller->operation().busy());
    EXPECT_TRUE(controller->presentation().task().has_value());
}

// Each flag on its own must be enough to stop bringToFront(), so no case sets both.
struct FrontCase {
    const char* name;
    bool snapshotDrag;
    bool minimised;
};

void PrintTo(const FrontCase& c, std::ostream* os) { *os << c.name; }

class BringToFrontIdleTest : public SessionTest, public ::testing::WithParamInterface<FrontCase> {};

TEST_P(BringToFrontIdleTest, ChangesNothing)
{
    const auto controller = makeController(demoLayout());
    controller->buildPanels();
    // Lowered from the level that coming forward would give, so that an unwanted raise shows up as
    // 1.
    controller->panel()->setLevel(0);
    // The stored drag is enough to hold the session back; the pointer never moves in this test.
    if (GetParam().snapshotDrag)
        controller->drags().setSnapshotDrag(std::make_shared<WorkspaceSnapshotDrag>(controller->layout(), WorkspacePoint{}, *clock, nullptr), 0);
    if (GetParam().minimised)
        controller->panel()->setWindowState(Qt::WindowMinimized);

    // The panels were built but never shown, so a visible backdrop or a presentation task
    // afterwards could come from this call alone.
    controller->bringToFront();
    EXPECT_EQ(controller->panel()->level(), 0);
    EXPECT_FALSE(controller->backdrop()->isVisible());
    EXPECT_FALSE(controller->presentation().task().has_value());
}

INSTANTIATE_TEST_SUITE_P(Front, BringToFrontIdleTest,
                         ::testing::Values(FrontCase{"DuringASnapshotDrag", true, false},
                                           FrontCase{"WhileMinimised", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShowTest, APressOnTheBackdropBringsTheSessionForward)
{
    const auto controller = makeController(demoLayout());
    controller->buildPanels();
    controller->panel()->setLevel(0);
    ASSERT_FALSE(controller->presentation().task().has_value());

    // The press goes to the backdrop's surface, not to the panel, so the raise to level 1 has to
    // travel through the controller.
    press(controller->backdropSurface());
    EXPECT_EQ(controller->panel()->level(), 1);
    EXPECT_TRUE(controller->panel()->isVisible());
    EXPECT_TRUE(controller->presentation().task().has_value());

    // A busy session comes forward but presents nothing.
    controller->presentation().adopt(std::nullopt);
    // The first press's task was cleared just above. A task found after the second press would
    // therefore be a new one, started in spite of the busy operation.
    controller->operation().begin();
    press(controller->backdropSurface());
    EXPECT_FALSE(controller->presentation().task().has_value());
}

// The three parts follow three routes into the session: the global mouse monitor, the local event
// monitor and the notification centre. Each part expects a state that the one before it did not
// leave behind.
TEST_F(ShowTest, MonitorsAndObserversReachTheLiveSession)
{
    WorkspaceLayout layout = twoPanes(QUuid::createUuid(), QUuid::createUuid());
    const QUuid attached = layout.root->paneIDs().front();
    auto controller = makeController(layout);
    controller->show();
    controller->members().attach(attached, window("com.example.a", "A", "One", 1));
    const WorkspaceRect frame = controller->layout().frame;
    // Well inside the left pane's window area.
    pointer = {frame.minX() + 100, frame.minY() + 100};

    // Over an attached window the panel has to let the mouse through, so that clicks reach the
    // window and not the panel.
    mouse->report({platform::MouseEventType::mouseMoved, pointer});
    EXPECT_TRUE(controller->panel()->ignoresMouseEvents()) << "the global monitor updates the pass-through";

    // Five points in from the corner is outside the pane's window area, so the expected value
    // flips from true to false and cannot be left over from the first report.
    pointer = {frame.minX() + 5, frame.minY() + 5};
    QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(controller->surface(), &move);
    EXPECT_FALSE(controller->panel()->ignoresMouseEvents()) << "the local monitor updates the pass-through";

    // A read just now holds the next one off for a quarter of a second, but for an activation.
    controller->focusReads().setLastRead(clock->uptime());
    runFor(10ms);
    // Taken after the 10 ms wait, so it differs from the time stored as the last read. Equality
    // below thus shows a new read, although far less than 250 ms have passed.
    const double activated = clock->uptime();
    center->post(platform::WorkspaceNotifications::didActivateApplication);
    runFor(1ms);
    ASSERT_TRUE(controller->focusReads().lastRead().has_value());
    EXPECT_EQ(*controller->focusReads().lastRead(), activated) << "an activation reads the focus at once";
}

// The handlers may outlive the session, so they must not own it and must do nothing once it is
// gone.
TEST_F(ShowTest, OnceTheControllerIsGoneTicksMonitorsAndNotificationsDoNothing)
{
    auto controller = makeController(demoLayout());
    controller->show();
    // Runs long enough for the tick to be going, so that the reset below meets a live task and not
    // one that has yet to start.
    runFor(200ms);
    const std::weak_ptr<WorkspaceSessionController> weak = controller;
    // What the panels' callbacks would reach after the session is gone.
    auto* backing = controller->backdropSurface();
    // The function is copied out because the view that holds it may be destroyed together with the
    // controller.
    const std::function<void()> activate = backing->onActivate;

    // This drops the test's own reference. If a tick, a monitor or an observer held a strong one,
    // the weak pointer below would not expire.
    controller.reset();
    EXPECT_TRUE(weak.expired()) << "no tick, monitor or observer keeps the session alive";
    EXPECT_TRUE(mouse->handlers.empty()) << "the global monitor is removed with the session";

    activate();
    center->post(platform::WorkspaceNotifications::didActivateApplication);
    center->post(platform::ApplicationNotifications::didChangeScreenParameters);
    QMouseEvent move(QEvent::MouseMove, QPointF(1, 1), QPointF(1, 1), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // A widget unrelated to the session carries the move, since a monitor left behind would watch
    // the application's events and not one window's.
    QWidget widget;
    QCoreApplication::sendEvent(&widget, &move);
    // Gives a tick that is still asleep time to wake, find its controller gone and end, after
    // which the clock has no sleeper left.
    runFor(500ms);
    EXPECT_EQ(loop.clock().sleeperCount(), 0U) << "the tick ended";
}

TEST_F(ShowTest, EscapeInThePanelRunsItsCancelOnce)
{
    const auto controller = makeController(demoLayout());
    controller->buildPanels();
    pressEscape(controller->panel());  // nothing wired: nothing happens
    int cancels = 0;
    controller->panel()->onCancel = [&] {
        ++cancels;
        return true;
    };
    // Delivery is synchronous, so the count can be read at once. Exactly 1 also rules out one key
    // press reaching the callback by two routes.
    pressEscape(controller->panel());
    EXPECT_EQ(cancels, 1);
}

TEST_F(ShowTest, ClosingWithNoAttachedWindowReleasesEverything)
{
    const auto controller = makeController(demoLayout());
    controller->buildPanels();
    // closeSession() returns a task and runTask() drives it to its result. The busy check
    // afterwards shows that closing does not leave the operation held.
    EXPECT_TRUE(loop.runTask(controller->closeSession()));
    EXPECT_FALSE(controller->operation().busy());

    // The same controller with a window attached now gives false, so the result depends on the
    // members and not on the session being new.
    controller->members().attach(QUuid::createUuid(), window("com.example.a", "A", "One", 1));
    EXPECT_FALSE(loop.runTask(controller->closeSession()));
}

} // namespace
} // namespace sorvan::test
