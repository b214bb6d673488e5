/*
 * Drives sessions against a simulated desktop in virtual time and checks which windows they raise,
 * which level their panel takes and what they log. PresentationTest builds a Scene, starts
 * bringToFront and runs the loop until the raises have ended, failed or been cancelled. FocusTest
 * shows a two-pane Scene and then changes the frontmost application; the panel's level follows,
 * either through an activation notice or through a tick that spaces its reads. Tests that call
 * updateFocusLevel themselves stop the tick first, so that no other read gets in between.
 * WindowArea checks which points of a tile count as its window.
 */
#include "ScriptedPicker.h"
#include "SessionDesktopSupport.h"
#include "foundation/SorvanIdentity.h"

#include "foundation/Gate.h"
#include "foundation/LogCategories.h"
#include "foundation/VirtualClock.h"
#include "localisation/ArgumentText.h"
#include "model/WorkspaceNode.h"
#include "platform/WorkspaceNotifications.h"
#include "platform/sim/SimDesktopChangeCount.h"
#include "session/views/WorkspacePanel.h"
#include "session/views/WorkspaceSessionPassThrough.h"
#include "session/views/WorkspaceSessionTickFlow.h"
#include "session/views/WorkspaceSurface.h"

#include <QLabel>
#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <ostream>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;

// Panels as windows of the desktop, counting how often each was ordered front.
class CountingPanels final : public platform::OwnPanelWindows {
public:
    std::uint32_t addPanel(QWidget&, int, std::function<void()>) override { return ++last_; }
    void removePanel(std::uint32_t) override {}
    void setFrame(std::uint32_t, const WorkspaceRect&) override {}
    void setLevel(std::uint32_t, int) override {}
    void orderFront(std::uint32_t number) override { ++ordersFront[number]; }
    void orderOut(std::uint32_t) override {}
    void setMinimized(std::uint32_t, bool) override {}
    void setIgnoresMouseEvents(std::uint32_t, bool) override {}

    std::map<std::uint32_t, int> ordersFront;

private:
    std::uint32_t last_ = 0;
};

class PresentationTest : public SessionDesktopTest {
protected:
    PresentationTest() { ownPanels = panels; }

    // The Scene's panes side by side, each holding its window; the panels built.
    std::shared_ptr<WorkspaceSessionController> sceneOf(std::initializer_list<std::pair<QUuid, DesktopWindow>> panes)
    {
        std::vector<QUuid> ids;
        for (const auto& [pane, window] : panes)
            ids.push_back(pane);
        WorkspaceLayout layout;
        layout.frame = frame;
        for (const QUuid& pane : ids) {
            // Each further pane splits the whole tree so far in half: three panes give ((first,
            // second), third), with the third on one half and the other two on a quarter each.
            layout.root = layout.root ? WorkspaceNode::split(QUuid::createUuid(), WorkspaceAxis::columns, 0.5,
                                                             *layout.root, WorkspaceNode::pane(pane))
                                      : WorkspaceNode::pane(pane);
        }
        auto controller = makeController(layout);
        controller->buildPanels();
        controller->layout().frame = frame;
        for (const auto& [pane, window] : panes)
            attach(*controller, pane, window);
        // Calls and log lines from the set-up are dropped, so a test sees only its own. The
        // panels' counts are not reset: panelOrdersFront also covers what happened while the
        // panels were built.
        sim().desktop().resetCallCounts();
        capture.clear();
        return controller;
    }

    int raises() { return sim().desktop().callCount(QStringLiteral("AXUIElementPerformAction(AXRaise)")); }
    int panelOrdersFront(const WorkspaceSessionController& controller)
    {
        return panels->ordersFront[controller.panel()->windowNumber()];
    }
    // The desktop's windows, front to back.
    std::vector<std::uint32_t> stacking()
    {
        std::vector<std::uint32_t> numbers;
        for (const sim::SimWindow& window : sim().desktop().snapshot().windows)
            numbers.push_back(window.number);
        return numbers;
    }
    QStringList presentedLines() const
    {
        return capture.texts(lcWorkspaceSession()).filter(QRegularExpression(QStringLiteral("^presented ")));
    }
    QString entry(const DesktopWindow& window, const WorkspaceRect& bounds) const
    {
        // One pane's entry in the presented line. The four texts go into a single arg call, which
        // fills the markers in one pass, so a percent sign inside a value is not taken for a
        // marker.
        return QStringLiteral("%1:%2:%3=%4")
            .arg(window.app.bundleIdentifier, QString::number(window.app.pid), QString::number(window.id.windowID),
                 L10n::argumentText(bounds));
    }

    const std::shared_ptr<CountingPanels> panels = std::make_shared<CountingPanels>();
    const WorkspaceRect frame{100, 200, 1200, 600};
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();
    const QUuid third = QUuid::createUuid();
    const DesktopWindow notes = openWindow(QStringLiteral("com.example.notes"), {50, 60, 300, 250});
    const DesktopWindow mail = openWindow(QStringLiteral("com.example.mail"), {400, 80, 300, 250});
    const DesktopWindow editor = openWindow(QStringLiteral("com.example.editor"), {700, 100, 300, 250});
};

TEST_F(PresentationTest, AnEmptySceneIsOrderedFrontAndLoggedWithNoPanes)
{
    WorkspaceLayout empty;
    empty.frame = frame;
    auto controller = makeController(empty);
    controller->buildPanels();
    controller->layout().frame = frame;
    capture.clear();

    controller->bringToFront();
    loop.runUntilIdle();

    EXPECT_EQ(panelOrdersFront(*controller), 2) << "by the bring-to-front and after the presentation";
    EXPECT_EQ(presentedLines(), QStringList{QStringLiteral("presented frame=(100.0, 200.0, 1200.0, 600.0) panes=")});
}

TEST_F(PresentationTest, RaisesInPaneOrderLeavesSuspendedPanesAndLogsOnlyPanesWithFrames)
{
    auto controller = sceneOf({{first, notes}, {second, mail}, {third, editor}});
    const WorkspaceRect notesBounds{110, 128, 590, 544};
    const WorkspaceRect mailBounds{710, 128, 590, 544};
    // Only the first two panes are given actual bounds; the third stays without, which keeps it
    // out of the log line though its window is raised.
    controller->members().setActualBounds(first, notesBounds);
    controller->members().setActualBounds(second, mailBounds);
    controller->members().suspend(second);

    controller->bringToFront();
    loop.runUntilIdle();

    // Raising notes puts it first, raising editor then puts editor before it, and mail ends last
    // whichever order the three had at the start.
    EXPECT_EQ(stacking(), (std::vector<std::uint32_t>{editor.number, notes.number, mail.number}))
        << "notes, then editor raised; mail left where it was";
    EXPECT_EQ(sim().desktop().snapshot().frontmostPID, editor.app.pid);
    EXPECT_EQ(presentedLines(),
              QStringList{QStringLiteral("presented frame=(100.0, 200.0, 1200.0, 600.0) panes=") + entry(notes, notesBounds)
                          + QLatin1Char(' ') + entry(mail, mailBounds)})
        << "the suspended pane is logged, the pane without actual bounds is not";
}

TEST_F(PresentationTest, AFailedRaiseIsReportedAndThePresentationGoesOn)
{
    auto controller = sceneOf({{first, notes}, {second, mail}});
    sim::SimElementScript refusing;
    refusing.actionErrors = {{QStringLiteral("AXRaise"), platform::AXErrorCode::cannotComplete}};
    sim().desktop().scriptWindowElement(notes.number, refusing);

    controller->bringToFront();
    loop.runUntilIdle();

    EXPECT_EQ(sim().desktop().snapshot().frontmostPID, mail.app.pid) << "mail raised after the failure";
    EXPECT_FALSE(controller->surface()->status()->isHidden());
    // Words naming the window's application; its number and the log code are in the log only.
    EXPECT_EQ(controller->surface()->status()->text(),
              QStringLiteral("%1 的窗口没有来到最前面；请确认它仍然打开，再点按 Scene。").arg(notes.app.name));
    EXPECT_EQ(capture.texts(lcWorkspaceSession()).filter(QStringLiteral("raise failed")).size(), 1);
    EXPECT_EQ(presentedLines().size(), 1);
}

TEST_F(PresentationTest, ACancelledPresentationRaisesNoMoreAndIsSilent)
{
    auto controller = sceneOf({{first, notes}, {second, mail}});
    // Notes comes to the front only a second after it is asked: its raise is under way.
    sim::SimApplicationPresentation slow;
    slow.activation = sim::SimWriteTiming::afterTime(1s);
    sim().desktop().setApplicationPresentation(notes.app.pid, slow);

    controller->bringToFront();
    loop.runFor(100ms);
    // The count is kept for comparison because the test fixes only that at least one raise was
    // asked for by 100 ms, well inside the second Notes needs.
    const int raised = raises();
    ASSERT_GE(raised, 1) << "Notes is being raised";
    controller->presentation().task()->cancel();
    loop.runUntilIdle();

    EXPECT_EQ(raises(), raised) << "nothing raised after the cancellation";
    // A full presentation orders the panel front twice, as the empty Scene shows; the second time
    // belongs to its end, which a cancelled one does not reach.
    EXPECT_EQ(panelOrdersFront(*controller), 1) << "only by the bring-to-front";
    EXPECT_TRUE(presentedLines().isEmpty());
    EXPECT_TRUE(controller->surface()->status()->isHidden()) << "a cancellation is no failure";
}

// A side-by-side Scene of Notes and Mail on show with its tick running, Sorvan's own process
// on the desktop, an editor running beside them.
class FocusTest : public SessionDesktopTest {
protected:
    // `countChanges`: the session is given the simulated window server's change count.
    explicit FocusTest(bool countChanges = false)
    {
        if (countChanges) {
            changes = std::make_shared<sim::SimDesktopChangeCount>(sim().desktop().shared_from_this());
            // Set before the session is made below. The capture holds its own share of the
            // counter, so the counter lives as long as the function does.
            windowServerChanges = [changes = changes] { return changes->count(); };
        }
        sim::SimProcess sorvan;
        sorvan.bundleIdentifier = sorvanBundleIdentifier;
        sorvan.name = QStringLiteral("Sorvan");
        sorvan.activationPolicy = platform::ApplicationActivationPolicy::accessory;
        own = sim().desktop().launchProcess(sorvan);
        ownProcessIdentifier = own.pid;
        workspaceNotifications = std::make_shared<platform::NotificationCenter>(loop.executor());
        controller = makeSideBySideSession(left, notes, right, mail);
        controller->show();
        // The presentation raises Notes, then Mail, whose window then has the focus.
        loop.runFor(1s);
        capture.clear();
    }

    ~FocusTest() override { controller->removeMonitors(); }

    int level() const { return controller->panel()->level(); }
    // Puts pid in front and posts the notice. The 1 ms run is far shorter than the 80 ms between
    // ticks, so a test does not depend on the tick here.
    void activate(std::int32_t pid)
    {
        sim().desktop().setFrontmostApplication(pid);
        workspaceNotifications->post(platform::WorkspaceNotifications::didActivateApplication);
        loop.runFor(1ms);
    }
    QStringList focusLines() const
    {
        return capture.texts(lcWorkspaceSession()).filter(QRegularExpression(QStringLiteral("^focus: ")));
    }
    // Runs the tick until it has just read the frontmost application; returns when.
    static double awaitRead(VirtualLoop& loop, const WorkspaceSessionController& session)
    {
        // Watches the time of the last read, since a read may leave the level unchanged. The wait
        // has no limit, so the session must be ticking and due to read. The loop can stop up to 10
        // ms late, so the read's own time is returned.
        const std::optional<double> before = session.focusReads().lastRead();
        while (session.focusReads().lastRead() == before)
            loop.runFor(10ms);
        return *session.focusReads().lastRead();
    }
    // Runs the loop until `seconds` after `since` (uptime).
    void runUntil(double since, double seconds)
    {
        // Works from the clock's present time, so two calls with the same since add up: after a
        // read at 5.00 s and a stop at 5.01 s, 0.3 runs for 0.29 s, and 0.33 then runs only 0.03 s
        // more. The time asked for must not be past already.
        loop.runFor(std::chrono::duration_cast<VirtualClock::Duration>(
            std::chrono::duration<double>(since + seconds - clock->uptime())));
    }

    std::shared_ptr<sim::SimDesktopChangeCount> changes;
    sim::SimProcess own;
    const QUuid left = QUuid::createUuid();
    const QUuid right = QUuid::createUuid();
    const DesktopWindow notes = openWindow(QStringLiteral("com.example.notes"), {50, 60, 300, 250});
    const DesktopWindow mail = openWindow(QStringLiteral("com.example.mail"), {400, 80, 420, 300});
    const sim::SimProcess editor = sim().launchApp(QStringLiteral("com.example.editor"));
    std::shared_ptr<WorkspaceSessionController> controller;
};

TEST_F(FocusTest, AfterThePresentationTheSceneWindowInFrontHoldsTheLevelAndIsSelected)
{
    EXPECT_EQ(sim().desktop().snapshot().frontmostPID, mail.app.pid);
    EXPECT_EQ(level(), 1);
    EXPECT_EQ(controller->selected(), right);
}

TEST_F(FocusTest, AnotherApplicationDropsTheLevelAtTheFirstTickPastTheSpacing)
{
    const double lastRead = awaitRead(loop, *controller);
    // No notice is posted, so only the tick can find the change.
    sim().desktop().setFrontmostApplication(editor.pid);

    // 300 ms falls between the ticks at 240 and 320 ms. At 240 ms the spacing of 250 ms has not
    // passed, so the first tick that may read is the one at 320 ms, just before the check at 330
    // ms.
    runUntil(lastRead, 0.3);
    EXPECT_EQ(level(), 1) << "no read at the ticks 80, 160 and 240 ms after the last one";
    runUntil(lastRead, 0.33);
    EXPECT_EQ(level(), 0) << "read at the tick 320 ms after the last one";
}

TEST_F(FocusTest, AnActivationIsAnsweredAtOnce)
{
    activate(editor.pid);
    EXPECT_EQ(level(), 0);
    // The second activation comes about 1 ms after the first and is answered too, so activations
    // do not wait for the quarter second between the tick's reads.
    activate(own.pid);
    EXPECT_EQ(level(), 1) << "Sorvan itself in front";
}

class CountedFocus : public FocusTest {
protected:
    CountedFocus() : FocusTest(true) {}
};

// With the window server's change count, the tick reads no focus while nothing changes, and
// a focus that moves without an activation is still followed at the next read.
TEST_F(CountedFocus, ReadsNothingWhileNothingChangesYetFollowsTheFocus)
{
    ASSERT_EQ(level(), 1);
    loop.runFor(1s);
    const std::optional<double> lastRead = controller->focusReads().lastRead();
    loop.runFor(2s);
    EXPECT_EQ(controller->focusReads().lastRead(), lastRead) << "nothing changed: nothing was read";
    EXPECT_EQ(level(), 1);

    // Mail's new window takes the focus; Mail stays in front, so nothing is activated.
    sim().openWindow(mail.app, {900, 400, 300, 200});
    loop.runFor(330ms);
    EXPECT_NE(controller->focusReads().lastRead(), lastRead);
    EXPECT_EQ(level(), 0) << "Mail's other window has the focus";
}

struct SpacingCase {
    const char* name;
    std::optional<double> readAgo;  // none: never read
    bool reads;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
// SpacingCase; a failure then shows the case's name instead of its bytes.
void PrintTo(const SpacingCase& c, std::ostream* os)
{
    *os << c.name;
}

class FocusSpacing : public FocusTest, public ::testing::WithParamInterface<SpacingCase> {};

TEST_P(FocusSpacing, ReadsOnlyMoreThanAQuarterSecondAfterTheLastRead)
{
    controller->removeMonitors();
    sim().desktop().setFrontmostApplication(editor.pid);
    const double now = clock->uptime();
    controller->focusReads().setLastRead(GetParam().readAgo ? std::optional(now - *GetParam().readAgo) : std::nullopt);

    WorkspaceSessionTickFlow::updateFocusLevel(*controller);

    // The level is checked without running the loop: the editor owns no window of the Scene, so
    // the call itself can set the level, with no focused window to wait for.
    EXPECT_EQ(level(), GetParam().reads ? 0 : 1);
    EXPECT_EQ(controller->focusReads().lastRead() == now, GetParam().reads);
}

// The bound is strict: 0.25 s after a read is too soon, 0.2501 s is enough, and a session that has
// not read yet reads at once. The names become part of the test names, so they must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Focus, FocusSpacing,
                         ::testing::Values(SpacingCase{"ExactlyAQuarterSecond", 0.25, false},
                                           SpacingCase{"JustOverAQuarterSecond", 0.2501, true},
                                           SpacingCase{"NeverRead", std::nullopt, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FocusTest, AnOwnerWhoseFocusedWindowIsNotInTheSceneGivesLevelZeroUntilItIs)
{
    controller->selected() = left;
    sim().openWindow(mail.app, {900, 400, 300, 200});
    activate(mail.app.pid);
    EXPECT_EQ(level(), 0) << "Mail's other window has the focus";
    EXPECT_EQ(controller->selected(), left);

    // The Scene's window is ordered front before its application is activated, so that it is the
    // focused window when the session reads. For Mail below this also puts the attached window
    // before the one opened above.
    sim().desktop().orderWindowFront(notes.number);
    activate(notes.app.pid);
    EXPECT_EQ(level(), 1);
    EXPECT_EQ(controller->selected(), left);
    sim().desktop().orderWindowFront(mail.number);
    activate(mail.app.pid);
    EXPECT_EQ(level(), 1);
    EXPECT_EQ(controller->selected(), right) << "the focused window's pane is selected";
}

struct OwnFrontCase {
    const char* name;
    bool picker;
    bool pickerShown;
    int level;
};

void PrintTo(const OwnFrontCase& c, std::ostream* os)
{
    *os << c.name;
}

class OwnApplicationFront : public FocusTest, public ::testing::WithParamInterface<OwnFrontCase> {};

TEST_P(OwnApplicationFront, GivesLevelOneUnlessThePickerIsShown)
{
    // Drops the level to 0 first, so that a 1 after Sorvan's own activation was set by it and did
    // not remain from the set-up.
    activate(editor.pid);
    ASSERT_EQ(level(), 0);
    if (GetParam().picker) {
        auto record = std::make_shared<PickerRecord>();
        if (GetParam().pickerShown)
            record->presentedAround = controller->layout().frame;
        controller->picker() = std::make_shared<ScriptedPicker>(record);
    }
    activate(own.pid);
    EXPECT_EQ(level(), GetParam().level);
}

INSTANTIATE_TEST_SUITE_P(Focus, OwnApplicationFront,
                         ::testing::Values(OwnFrontCase{"NoPicker", false, false, 1},
                                           OwnFrontCase{"PickerShown", true, true, 0},
                                           OwnFrontCase{"PickerHidden", true, false, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// States in which the level must not follow the focus: a drag of the surface, a drop preview, a
// running operation, and a focus read that has not come back.
enum class Hold { surfaceDrag, dropPreview, busy, focusRead };

struct HoldCase {
    const char* name;
    Hold hold;
};

void PrintTo(const HoldCase& c, std::ostream* os)
{
    *os << c.name;
}

class FocusHeld : public FocusTest, public ::testing::WithParamInterface<HoldCase> {};

TEST_P(FocusHeld, TheLevelStaysAsItIs)
{
    Gate gate;
    // A coroutine made from a lambda reaches its captures through the lambda object, so held needs
    // to be a named local that outlives the task; calling a temporary would leave the capture
    // dangling.
    auto held = [&gate]() -> Task<void> { co_await gate.wait(); };
    switch (GetParam().hold) {
    case Hold::surfaceDrag:
        controller->drags().setDragStart(WorkspaceSessionDrags::DragStart{{0, 0}, controller->layout(), WorkspaceDrag::move()});
        break;
    case Hold::dropPreview: controller->drags().setPreview(controller->layout()); break;
    case Hold::busy: controller->operation().begin(); break;
    case Hold::focusRead: controller->focusReads().run(spawn(loop.executor(), held())); break;
    }

    // Tries both ways to the level: the activation notice at once, and then the ticks of a full
    // second.
    activate(editor.pid);
    loop.runFor(1s);
    EXPECT_EQ(level(), 1);
    // Releases all four states whichever one the case set, then runs the loop briefly so that the
    // waiting task ends while gate and held still exist.
    gate.open();
    controller->drags().setDragStart(std::nullopt);
    controller->drags().setPreview(std::nullopt);
    controller->operation().finish(controller->operation().ticket());
    loop.runFor(1ms);
}

INSTANTIATE_TEST_SUITE_P(Focus, FocusHeld,
                         ::testing::Values(HoldCase{"SurfaceDrag", Hold::surfaceDrag},
                                           HoldCase{"DropPreview", Hold::dropPreview}, HoldCase{"Busy", Hold::busy},
                                           HoldCase{"FocusReadUnderWay", Hold::focusRead}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FocusTest, APresentationBeingTornDownHoldsTheLevel)
{
    controller->removeMonitors();
    sim::SimApplicationPresentation slow;
    slow.activation = sim::SimWriteTiming::afterTime(1s);
    sim().desktop().setApplicationPresentation(notes.app.pid, slow);
    controller->bringToFront();
    loop.runFor(100ms);
    ASSERT_FALSE(controller->presentation().task()->isFinished()) << "Notes is being raised";

    // A layout step cancels the presentation and waits for it to end.
    const std::uint64_t generation = controller->layoutQueue().generation();
    const TaskHandle<void> quiescing = spawn(loop.executor(), controller->quiesceLiveMoves());
    stepUntil([&] { return controller->layoutQueue().generation() != generation; });
    ASSERT_FALSE(controller->presentation().task()->isFinished());
    sim().desktop().setFrontmostApplication(editor.pid);
    // With no last read the spacing cannot hold the read back, so only the ending presentation
    // can.
    controller->focusReads().setLastRead(std::nullopt);
    WorkspaceSessionTickFlow::updateFocusLevel(*controller);
    EXPECT_FALSE(controller->focusReads().lastRead()) << "nothing read";
    EXPECT_EQ(level(), 1);

    loop.runUntilIdle();
    ASSERT_TRUE(quiescing.isFinished());
    WorkspaceSessionTickFlow::updateFocusLevel(*controller);
    EXPECT_EQ(level(), 0) << "once it has ended, the level follows again";
}

TEST_F(FocusTest, AReadThatComesBackToABusySessionChangesNothing)
{
    controller->removeMonitors();
    controller->selected() = left;
    sim().desktop().orderWindowFront(notes.number);
    sim().desktop().setFrontmostApplication(notes.app.pid);
    // Notes is in front with its Scene window, which would give level 1; the level is set to 0 so
    // that a result applied by mistake shows.
    controller->panel()->setLevel(0);
    controller->focusReads().setLastRead(std::nullopt);

    WorkspaceSessionTickFlow::updateFocusLevel(*controller);
    // Unlike an application without windows in the Scene, Notes needs its focused window read,
    // which goes on in a task. The session turns busy in that gap, so the state has to be looked
    // at again when the result arrives.
    ASSERT_TRUE(controller->focusReads().task());
    controller->operation().begin();
    loop.runUntilIdle();

    EXPECT_EQ(level(), 0);
    EXPECT_EQ(controller->selected(), left);
    EXPECT_FALSE(controller->focusReads().task()) << "the read clears its handle";
}

TEST_F(FocusTest, EachDifferentFocusFailureIsLoggedOnce)
{
    controller->removeMonitors();
    // Replaces the script of Mail's application, which the presentation left in front, so that
    // reads of its focused window fail with the given error.
    const auto failWith = [&](platform::AXError error) {
        sim::SimElementScript failing;
        failing.readErrors = {{QStringLiteral("AXFocusedWindow"), error}};
        sim().desktop().scriptApplicationElement(mail.app.pid, failing);
    };
    // Clears the time of the last read so that the spacing does not skip a round, and lets each
    // read end before the next one, since a read under way would hold it back.
    const auto readTimes = [&](int count) {
        for (int i = 0; i < count; ++i) {
            controller->focusReads().setLastRead(std::nullopt);
            WorkspaceSessionTickFlow::updateFocusLevel(*controller);
            loop.runUntilIdle();
        }
    };
    controller->panel()->setLevel(0);

    failWith(platform::AXErrorCode::cannotComplete);
    readTimes(10);
    EXPECT_EQ(focusLines().size(), 1);
    EXPECT_EQ(level(), 0) << "a failed read leaves the level";

    failWith(platform::AXErrorCode::failure);
    readTimes(3);
    EXPECT_EQ(focusLines().size(), 2) << "another failure is logged";

    // An empty script takes the error away. The read that then succeeds sets the level to 1 and
    // clears the remembered failure, so a code that was logged before gives a new line.
    sim().desktop().scriptApplicationElement(mail.app.pid, {});
    readTimes(1);
    EXPECT_EQ(level(), 1);
    EXPECT_FALSE(controller->focusReads().lastFailure());
    failWith(platform::AXErrorCode::failure);
    readTimes(1);
    EXPECT_EQ(focusLines().size(), 3) << "after a read that set the level, the failure is new again";
}

// The wall clock of a virtual clock set an hour back (or on) while the loop's time goes on.
class JumpingClock final : public Clock {
public:
    explicit JumpingClock(VirtualClock& clock) : clock_(clock) {}

    // Shifts only the wall clock. uptime and sleep stay with the virtual clock, so a spacing
    // measured by uptime does not notice the jump.
    QDateTime now() const override { return clock_.now().addSecs(jump); }
    double uptime() const override { return clock_.uptime(); }
    Task<void> sleep(std::chrono::nanoseconds duration) override { return clock_.sleep(duration); }

    qint64 jump = 0;

private:
    VirtualClock& clock_;
};

class WallClockJump : public FocusTest, public ::testing::WithParamInterface<qint64> {};

TEST_P(WallClockJump, LeavesTheReadsSpacedAsBefore)
{
    controller->removeMonitors();
    auto jumping = std::make_shared<JumpingClock>(loop.clock());
    const auto session = WorkspaceSessionController::create(QUuid::createUuid(), access, [&] {
        // The local variable hides the method of the same name already in its own initialiser,
        // hence this->. Only the clock is replaced; the other services are the fixture's.
        WorkspaceSessionServices services = this->services();
        services.clock = jumping;
        return services;
    }(), QStringLiteral("Scene"), controller->layout());
    for (const auto& [pane, window] : controller->members().attachments())
        session->members().attach(pane, window);
    session->show();
    loop.runFor(1s);
    ASSERT_EQ(session->panel()->level(), 1);

    const double lastRead = awaitRead(loop, *session);
    // The jump comes after a read, so a spacing taken from the wall clock would go wrong both
    // ways: an hour on would allow a read too early, an hour back would put it off for an hour.
    jumping->jump = GetParam();
    sim().desktop().setFrontmostApplication(editor.pid);
    runUntil(lastRead, 0.3);
    EXPECT_EQ(session->panel()->level(), 1) << "not before the spacing";
    runUntil(lastRead, 0.33);
    EXPECT_EQ(session->panel()->level(), 0) << "nor held off by the jump";
    // The fixture's destructor stops only controller, so this session has to be stopped here.
    session->removeMonitors();
}

INSTANTIATE_TEST_SUITE_P(Focus, WallClockJump, ::testing::Values(-3600, 3600),
                         [](const auto& info) { return info.param < 0 ? "AnHourBack" : "AnHourOn"; });

struct AreaCase {
    const char* name;
    WorkspaceRect tile;
    bool attached;
    WorkspacePoint point;
    bool inside;
};

void PrintTo(const AreaCase& c, std::ostream* os)
{
    *os << c.name;
}

class WindowArea : public SessionDesktopTest, public ::testing::WithParamInterface<AreaCase> {};

TEST_P(WindowArea, IsTheAttachedTileBelowItsHeader)
{
    const QUuid pane = QUuid::createUuid();
    auto controller = makeController(columns({0, 0, 1000, 600}, {pane}));
    if (GetParam().attached)
        attach(*controller, pane, openWindow(QStringLiteral("com.example.notes"), {50, 60, 300, 250}));
    const WorkspaceTile tile{pane, GetParam().tile};
    EXPECT_EQ(WorkspaceSessionPassThrough::attachedWindowArea(controller->members(), tile, GetParam().point),
              GetParam().inside);
}

// Heights grow upwards. The tile from 10 to 310 has its header in the top 28, so the window ends
// at 282: 281.9 is inside and 282 is not. The left and bottom edges belong to the area; the right
// edge, 10 + 400 = 410, does not. A tile 28 high leaves no height for a window.
INSTANTIATE_TEST_SUITE_P(
    Focus, WindowArea,
    ::testing::Values(AreaCase{"Middle", {10, 10, 400, 300}, true, {200, 150}, true},
                      AreaCase{"BottomLeftCorner", {10, 10, 400, 300}, true, {10, 10}, true},
                      AreaCase{"JustBelowTheHeader", {10, 10, 400, 300}, true, {200, 281.9}, true},
                      AreaCase{"InTheHeader", {10, 10, 400, 300}, true, {200, 282}, false},
                      AreaCase{"RightEdge", {10, 10, 400, 300}, true, {410, 150}, false},
                      AreaCase{"NoWindow", {10, 10, 400, 300}, false, {200, 150}, false},
                      AreaCase{"TileNoTallerThanItsHeader", {10, 10, 400, 28}, true, {200, 10}, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
