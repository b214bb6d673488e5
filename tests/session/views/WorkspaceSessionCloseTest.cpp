/*
 * Closes a two-window Scene on the simulated desktop in several ways and checks what is left:
 * window frames, members, layout, panels, monitors and logged errors. There are two ways to close.
 * An answer passed to handleCloseResponse() takes the panels down and leaves the windows or closes
 * them, while closeSession() puts the windows back at their earlier frames and keeps the panels
 * up. The tests advance the loop by hand, so what is started before a runFor() call and what after
 * it decides which operation meets which. Gates hold an operation half-way while a close goes past
 * it; opening the gate afterwards shows whether the late end disturbs the closed session.
 */
#include "PixelProbe.h"
#include "SessionDesktopSupport.h"

#include "foundation/CancellationError.h"
#include "foundation/Gate.h"
#include "session/views/WorkspacePanel.h"
#include "session/views/WorkspaceSurface.h"
#include "session/views/WorkspaceSessionTasks.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>

#include <chrono>
#include <map>
#include <ostream>
#include <set>
#include <vector>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;

// Notes and Mail side by side in a shown Scene, each laid out from where it was; a window of
// Maps waits outside.
class CloseTest : public SessionDesktopTest {
protected:
    // The member initialisers run before this body, so the windows already stand at their first
    // frames when the session takes them over and lays them out.
    CloseTest()
    {
        controller = makeSideBySideSession(left, notes, right, mail);
        controller->show();
        // Drops what the set-up left in the capture, so that a test counts only what its own steps
        // bring about.
        capture.clear();
    }

    // The session's tick runs on: the loop runs for a while instead of until idle.
    bool closeSession()
    {
        const auto closing = spawn(loop.executor(), controller->closeSession());
        loop.runFor(10s);
        // False stands for a close still running after 10 s as well as for one that ended with
        // false. The result is asked for only once the task has finished.
        return closing.isFinished() && closing.result();
    }

    // The panes' ids, new for each test: the left pane holds Notes and the right one Mail, so
    // asking whether the members hold `right` asks about Mail.
    const QUuid left = QUuid::createUuid();
    const QUuid right = QUuid::createUuid();
    // Attaches Maps's window through an owner's hook held at `gate`: the attach ends once the
    // gate opens, or, unless it `ignoresCancellation`, once it is cancelled.
    void startSlowAttach(const Gate& gate, bool ignoresCancellation)
    {
        // The coroutine reads its captures from the closure and not from its own frame, so the
        // closure must live for as long as an attach is suspended in it. The gate is captured by
        // copy, and opening the caller's gate releases the wait on the copy too.
        controller->hooks().onAttach = [this, gate, ignoresCancellation](QUuid, WorkspaceWindow, WorkspaceLayout) -> Task<void> {
            if (!ignoresCancellation) {
                co_await gate.wait();
                co_return;
            }
            // As a platform call that no cancellation reaches.
            const TaskHandle<void> held = spawn(loop.executor(), gate.wait());
            // The wait is a task of its own, so cancelling the attach does not cancel the wait;
            // the attach goes on waiting for it until the gate opens.
            co_await WorkspaceSessionTasks::valueDespiteCancellation(held);
        };
        controller->attachWindow(maps.id, std::nullopt, std::nullopt, std::nullopt);
        loop.runFor(1s);
        // A failed ASSERT returns from this helper only; the test that called it goes on.
        ASSERT_TRUE(controller->operation().busy()) << "the attach waits in its hook";
        ASSERT_TRUE(controller->operation().operationTask() && !controller->operation().operationTask()->isFinished());
    }

    // Members are initialised in the order of declaration, so these frames must stay above the
    // windows that are opened with them.
    const WorkspaceRect notesBefore{50, 60, 300, 250};
    const WorkspaceRect mailBefore{400, 80, 420, 300};
    const DesktopWindow notes = openWindow(QStringLiteral("com.example.notes"), notesBefore);
    const DesktopWindow mail = openWindow(QStringLiteral("com.example.mail"), mailBefore);
    // Outside the Scene. Opened before the show: once the session ticks, the loop is never idle.
    const DesktopWindow maps = openWindow(QStringLiteral("com.example.maps"), {700, 500, 300, 200});
    // Null until the constructor's body fills it. Declared last, so this reference is released
    // before the members above it are destroyed.
    std::shared_ptr<WorkspaceSessionController> controller;
};

// Makes two requests: the panel's own close while the session is idle, which opens the sheet, and
// a click on the close button while it is busy, which opens none.
TEST_F(CloseTest, EveryCloseRequestAsksFirstAndNothingAsksWhileBusy)
{
    controller->panel()->close();
    EXPECT_TRUE(controller->panel()->isVisible()) << "the panel never closes itself";
    QMessageBox* alert = controller->closeAlerts().sheet();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), QStringLiteral("关闭 Scene「%1」？").arg(controller->workspaceName()));
    delete alert;

    // The first sheet is deleted by now, so a null sheet after the click means that the click
    // opened none. begin() marks the session busy without any real operation behind it.
    controller->operation().begin();
    controller->panel()->closeButton()->click();
    EXPECT_EQ(controller->closeAlerts().sheet(), nullptr);
}

// What each answer of the sheet does.
struct AnswerCase {
    // Becomes part of the generated test's name, so it must be unique in its list and hold only
    // letters, digits and underscores.
    const char* name;
    // 1000 closes the Scene and keeps the windows, 1001 closes the windows as well; the other
    // values used here, 1002 and 0, leave the Scene open.
    int response;
    bool busyMeanwhile;  // an attach runs when the answer comes
    // Whether the members are let go, both panels hidden, and the timer and the local monitor
    // removed. These go together: one flag is checked against all of them.
    bool tornDown;
    bool windowsClosed;
};

// GoogleTest finds this by the argument's type, so it must stay in the type's namespace. Without
// it a failure would print the struct's bytes instead of the case's name.
void PrintTo(const AnswerCase& c, std::ostream* os)
{
    *os << c.name;
}

// CloseTest is already a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class CloseAnswer : public CloseTest, public ::testing::WithParamInterface<AnswerCase> {};

// The sheet is asked for while the session is idle. In the busy case the attach starts between the
// question and the answer, and the answer is then dropped: 1000 tears nothing down.
TEST_P(CloseAnswer, ClosesTheSceneAsChosen)
{
    controller->confirmClose();
    Gate attached;
    if (GetParam().busyMeanwhile)
        startSlowAttach(attached, false);
    // Read after the slow attach has started, so the later comparison is with the frame the window
    // had at the moment of the answer.
    const WorkspaceRect notesInScene = frameOf(notes);
    controller->handleCloseResponse(GetParam().response);
    loop.runFor(10s);
    attached.open();

    const bool tornDown = GetParam().tornDown;
    EXPECT_EQ(controller->members().empty(), tornDown);
    EXPECT_EQ(controller->panel()->isVisible(), !tornDown);
    EXPECT_EQ(controller->backdrop()->isVisible(), !tornDown);
    EXPECT_EQ(controller->monitors().hasTimer(), !tornDown);
    EXPECT_EQ(controller->monitors().hasLocalMonitor(), !tornDown);
    EXPECT_EQ(!sim().desktop().window(notes.number).has_value(), GetParam().windowsClosed);
    EXPECT_EQ(!sim().desktop().window(mail.number).has_value(), GetParam().windowsClosed);
    if (!GetParam().windowsClosed) {
        EXPECT_EQ(frameOf(notes), notesInScene) << "the windows stay where the Scene put them";
    }
    // Here the two ways to close differ: closeSession() leaves no root once every window has gone
    // back.
    EXPECT_TRUE(controller->layout().root) << "the layout is kept for the next show";
}

// The first and the last case give the same answer, 1000. Only the running attach differs, and
// with it tornDown turns from true to false.
INSTANTIATE_TEST_SUITE_P(
    Answers, CloseAnswer,
    ::testing::Values(AnswerCase{"KeepWindows", 1000, false, true, false},
                      AnswerCase{"CloseWindowsToo", 1001, false, true, true},
                      AnswerCase{"Cancel", 1002, false, false, false},
                      AnswerCase{"DismissedOtherwise", 0, false, false, false},
                      AnswerCase{"AnOperationStartedMeanwhile", 1000, true, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// An attach started in the turn the sheet was answered ends before the close goes on: the
// Scene is closed with the new window in it, and nothing brings the panels back afterwards.
class CloseAnswerDuringAttach : public CloseTest, public ::testing::WithParamInterface<AnswerCase> {};

// The loop does not run between the answer and the attach, so the session is idle when answered
// and busy when the close gets its turn. The answer therefore stands and the close waits, unlike
// an answer that comes to a session already busy.
TEST_P(CloseAnswerDuringAttach, TheCloseWaitsForTheAttach)
{
    controller->confirmClose();
    controller->handleCloseResponse(GetParam().response);
    controller->attachWindow(maps.id, std::nullopt, std::nullopt, std::nullopt);
    ASSERT_TRUE(controller->operation().busy()) << "the attach is under way";
    loop.runFor(10s);

    EXPECT_TRUE(controller->members().empty());
    EXPECT_FALSE(controller->operation().busy());
    EXPECT_FALSE(controller->panel()->isVisible());
    EXPECT_FALSE(controller->backdrop()->isVisible());
    EXPECT_FALSE(controller->monitors().hasTimer());
    EXPECT_FALSE(controller->monitors().hasLocalMonitor());
    // The fixture's two panes and the one for Maps make 3. Without a root the count is 0, so the
    // check fails instead of following a null root.
    EXPECT_EQ(controller->layout().root ? controller->layout().root->paneIDs().size() : 0u, 3u)
        << "the attached window's pane is part of the closed Scene";
    EXPECT_EQ(!sim().desktop().window(maps.number).has_value(), GetParam().windowsClosed);
    EXPECT_EQ(!sim().desktop().window(notes.number).has_value(), GetParam().windowsClosed);
}

INSTANTIATE_TEST_SUITE_P(Answers, CloseAnswerDuringAttach,
                         ::testing::Values(AnswerCase{"KeepWindows", 1000, false, true, false},
                                           AnswerCase{"CloseWindowsToo", 1001, false, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CloseTest, TheOwnersHookDecidesWhenSet)
{
    // With the hook set, the answer 1001 reaches the owner as `close` and the session does nothing
    // more itself: both windows are still members a second later.
    std::vector<WorkspaceCloseWindowBehavior> asked;
    controller->hooks().onRequestClose = [&](WorkspaceCloseWindowBehavior behavior) { asked.push_back(behavior); };
    controller->handleCloseResponse(1001);
    loop.runFor(1s);
    EXPECT_EQ(asked, std::vector<WorkspaceCloseWindowBehavior>{WorkspaceCloseWindowBehavior::close});
    EXPECT_EQ(controller->members().size(), 2u);
}

TEST_F(CloseTest, CloseSessionPutsEveryWindowBackAndKeepsThePanels)
{
    // Guards the checks below: had the Scene left Mail where it was, its frame would equal
    // mailBefore without being put back.
    ASSERT_NE(frameOf(mail), mailBefore);
    EXPECT_TRUE(closeSession());
    EXPECT_EQ(frameOf(notes), notesBefore);
    EXPECT_EQ(frameOf(mail), mailBefore);
    EXPECT_FALSE(controller->layout().root);
    EXPECT_TRUE(controller->panel()->isVisible());
    EXPECT_TRUE(controller->monitors().hasTimer());
    EXPECT_FALSE(controller->operation().busy());
}

TEST_F(CloseTest, CloseSessionReleasesTheWindowOfAQuitProcessAndKeepsOneThatCannotGoBack)
{
    sim().desktop().terminateProcess(notes.app.pid);
    // Mail came from a frame of 420 by 300. With a maximum of 300 by 200 it can no longer take
    // that size, so its return fails, the close reports false and the window keeps its pane.
    sim().desktop().updateWindow(mail.number, [](sim::SimWindow& window) { window.maximumSize = WorkspaceSize{300, 200}; });

    EXPECT_FALSE(closeSession());
    EXPECT_FALSE(controller->members().holds(left)) << "nothing to put back";
    EXPECT_TRUE(controller->members().holds(right));
    EXPECT_EQ(controller->layout().root->paneIDs(), std::vector<QUuid>{right});
    EXPECT_FALSE(controller->operation().busy());
}

TEST_F(CloseTest, CloseSessionWaitsForARunningOperation)
{
    Gate attached;
    startSlowAttach(attached, false);
    auto closing = spawn(loop.executor(), controller->closeSession());
    loop.runFor(1s);
    EXPECT_FALSE(closing.isFinished());
    // Maps counts as a member while its attach is still held in the hook: two from the fixture and
    // this one make 3.
    EXPECT_EQ(controller->members().size(), 3u) << "nothing put back under the operation";
    // Opened 1 s into the close, before the close gives up waiting and cancels. The attach ends
    // normally, and Maps is then put back with the others.
    attached.open();
    loop.runFor(10s);
    ASSERT_TRUE(closing.isFinished());
    EXPECT_TRUE(closing.result());
    EXPECT_TRUE(controller->members().empty()) << "the new window went back too";
    // The parentheses keep the commas inside the braces from being read as further arguments of
    // the macro.
    EXPECT_EQ(frameOf(maps), (WorkspaceRect{700, 500, 300, 200}));
}

TEST_F(CloseTest, DetachingForgetsAGroupMinimisedPane)
{
    // The mark is set directly, without minimising the Scene. If the detach left it behind, the
    // set would name a pane that no longer has a window.
    controller->members().markMinimizedByGroup(right);
    controller->detachPane(right, false);
    loop.runFor(10s);
    EXPECT_TRUE(controller->members().minimizedByGroup().empty());
}

class CloseAlertScreenshot : public CloseTest, public ::testing::WithParamInterface<views::Appearance> {};

TEST_P(CloseAlertScreenshot, TheAlert)
{
    const QString suffix = GetParam() == views::Appearance::dark ? QStringLiteral("dark") : QStringLiteral("light");
    const QPalette before = QApplication::palette();
    // Set before the alert is created, so that it is built in the appearance under test. The
    // palette belongs to the whole application and is put back at the end for the tests that
    // follow.
    QApplication::setPalette(views::ViewEnvironment::palette(GetParam()));
    controller->confirmClose();
    QMessageBox* alert = controller->closeAlerts().sheet();
    ASSERT_NE(alert, nullptr);
    const QImage image = screenshot(*alert, QStringLiteral("close-alert-") + suffix);
    const QColor background = views::ViewEnvironment::palette(GetParam()).color(QPalette::Window);
    // Inside the frame and its shade, before the content's margin.
    EXPECT_EQ(image.pixelColor(7, 7), background) << "in the appearance's colours";
    // The object name Qt gives to the label that holds a message box's text.
    const auto* text = alert->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
    ASSERT_NE(text, nullptr);
    // The screenshot is of the alert, so each child's rectangle is turned into the alert's
    // coordinates before its pixels are looked up.
    const auto area = [alert](const QWidget* widget) { return QRect(widget->mapTo(alert, QPoint(0, 0)), widget->size()); };
    EXPECT_TRUE(showsInk(image, area(text), background)) << "the question is drawn";
    ASSERT_EQ(alert->buttons().size(), 3);
    for (const QAbstractButton* button : alert->buttons())
        EXPECT_TRUE(showsInk(image, area(button), background)) << button->text().toStdString();
    delete alert;
    QApplication::setPalette(before);
}

INSTANTIATE_TEST_SUITE_P(Session, CloseAlertScreenshot,
                         ::testing::Values(views::Appearance::light, views::Appearance::dark), [](const auto& info) {
                             // The parameter is a bare enum value with no name of its own, so the
                             // test's name is chosen here.
                             return info.param == views::Appearance::dark ? std::string("Dark") : std::string("Light");
                         });

// An operation that outlasts the close's wait is cancelled; one that does not end then either
// is left behind, and what it finishes later changes nothing.
struct LateOperationCase {
    const char* name;
    // False: the attach ends as soon as the close cancels it. True: it is still held when the
    // close has finished, and ends only when the test opens the gate.
    bool ignoresCancellation;
};

void PrintTo(const LateOperationCase& c, std::ostream* os)
{
    *os << c.name;
}

class CloseDuringALongAttach : public CloseTest, public ::testing::WithParamInterface<LateOperationCase> {};

TEST_P(CloseDuringALongAttach, CloseSessionEndsWithinItsBoundAndPutsTheWindowsBack)
{
    Gate attached;
    startSlowAttach(attached, GetParam().ignoresCancellation);
    // Taken after the second that startSlowAttach() runs the loop for, so that only the close's
    // own time counts.
    const double start = clock->uptime();
    const auto closing = spawn(loop.executor(), controller->closeSession());
    loop.runFor(10s);
    ASSERT_TRUE(closing.isFinished()) << "a quit waits a few seconds at the most";
    EXPECT_LE(clock->uptime() - start, 10.0);
    EXPECT_TRUE(closing.result());
    EXPECT_TRUE(controller->members().empty()) << "the windows went back all the same";
    EXPECT_EQ(frameOf(notes), notesBefore);
    // Maps became a member before its attach was held, so it goes back to its first frame although
    // the attach never ended normally.
    EXPECT_EQ(frameOf(maps), (WorkspaceRect{700, 500, 300, 200}));

    // The attach ends late, if it had not: the session stays as the close left it.
    attached.open();
    loop.runFor(2s);
    EXPECT_TRUE(controller->members().empty());
    EXPECT_FALSE(controller->layout().root) << "no pane comes back";
    EXPECT_FALSE(controller->operation().busy());
}

TEST_P(CloseDuringALongAttach, KeepingTheWindowsTheClosedPanelDoesNotComeBack)
{
    // The answer comes while the session is idle, since a busy session would drop it. The attach
    // starts before the loop runs again, so the close finds it running and has to outlast it.
    controller->confirmClose();
    controller->handleCloseResponse(1000);
    Gate attached;
    startSlowAttach(attached, GetParam().ignoresCancellation);
    loop.runFor(10s);
    ASSERT_FALSE(controller->panel()->isVisible()) << "the Scene closed";
    ASSERT_FALSE(controller->monitors().hasTimer());

    attached.open();
    loop.runFor(2s);
    EXPECT_FALSE(controller->panel()->isVisible()) << "the panel does not come back";
    EXPECT_FALSE(controller->backdrop()->isVisible());
    EXPECT_TRUE(controller->members().empty());
    EXPECT_FALSE(controller->operation().busy());
}

INSTANTIATE_TEST_SUITE_P(Operations, CloseDuringALongAttach,
                         ::testing::Values(LateOperationCase{"EndsWhenCancelled", false},
                                           LateOperationCase{"EndsOnlyLater", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Attach, detach, re-fit, zoom and the group's minimise and restore, each held where it records
// what it did until the close has gone on without it: its late end changes nothing the close left.
struct LateEndScene {
    // The ids are made anew by each fixture, but the cases are listed before a fixture exists;
    // they get the ids through this struct when they start.
    QUuid left;
    QUuid right;
    WorkspaceWindowID outside;  // Maps's window
};

// One operation to be overtaken by a close. `start` is a plain function pointer, so its lambda can
// capture nothing and takes the session and the ids as arguments.
struct LateEndCase {
    const char* name;
    // Starts the operation on the shown Scene; it stops at the owner's hold.
    void (*start)(WorkspaceSessionController& session, const LateEndScene& scene);
    // Left out by the cases that start from the Scene as shown. The group's restore sets it, as it
    // needs a minimised group to bring back.
    bool minimisedFirst = false;  // the Scene is minimised as a group before
};

void PrintTo(const LateEndCase& c, std::ostream* os)
{
    *os << c.name;
}

// What a close leaves and a late operation must not change.
struct SessionState {
    // state() fills these fields by position, so the order here and there must match. Neighbours
    // of the same type, such as the two sets or the last four flags, could change places without a
    // compile error.
    WorkspaceLayout layout;
    std::optional<WorkspaceLayout> appliedLayout;
    std::map<QUuid, WorkspaceWindow> attachments;
    std::map<QUuid, WorkspaceRect> actualBounds;
    std::set<QUuid> minimizedByGroup;
    std::set<QUuid> suspended;
    std::optional<QUuid> selected;
    std::optional<WorkspaceRect> zoomRestore;
    QString status;
    bool busy = false;
    bool panelVisible = false;
    bool panelMinimised = false;
    bool backdropVisible = false;
};

class CloseDuringALateOperation : public CloseTest, public ::testing::WithParamInterface<LateEndCase> {
protected:
    // The case's Scene, with the operations held at `gate` as a platform call no cancellation
    // reaches.
    void prepare(const Gate& gate)
    {
        // Must come before the hold is set below: otherwise this preparing minimise would itself
        // stop at the gate and never reach the state the case starts from.
        if (GetParam().minimisedFirst) {
            controller->minimizeWorkspace();
            loop.runFor(2s);
            ASSERT_TRUE(controller->panel()->isMiniaturized());
            ASSERT_EQ(controller->members().minimizedByGroup().size(), 2u);
        }
        // A failure shown before: a late success must not clear it.
        controller->setStatus(QStringLiteral("An earlier failure."), true);
        const std::function<Task<void>()> hold = [this, gate]() -> Task<void> {
            const TaskHandle<void> held = spawn(loop.executor(), gate.wait());
            co_await WorkspaceSessionTasks::valueDespiteCancellation(held);
        };
        // There are two places to stop, both at the same gate: before any operation records what
        // it did, and in the owner's hook of an attach. Opening the gate once releases whichever
        // was reached.
        controller->operation().holdBeforeRecords(hold);
        controller->hooks().onAttach = [hold](QUuid, WorkspaceWindow, WorkspaceLayout) { return hold(); };
    }

    void start()
    {
        // The operation must be busy at once, without a turn of the loop. The test that answers
        // the sheet first relies on this to have it under way before the close goes on.
        GetParam().start(*controller, LateEndScene{left, right, maps.id});
        ASSERT_TRUE(controller->operation().busy()) << "the operation is under way";
    }

    SessionState state() const
    {
        // The label may be missing; an empty text then stands for it, so a status that appears
        // later with words in it still shows as a change.
        const QLabel* status = controller->surface()->status();
        return {controller->layout(),
                controller->appliedLayout(),
                controller->members().attachments(),
                controller->members().actualBounds(),
                controller->members().minimizedByGroup(),
                controller->members().suspended(),
                controller->selected(),
                controller->group().zoomRestore(),
                status ? status->text() : QString(),
                controller->operation().busy(),
                controller->panel()->isVisible(),
                controller->panel()->isMiniaturized(),
                controller->backdrop()->isVisible()};
    }

    // The windows' frames and minimised states on the desktop.
    std::vector<std::pair<WorkspaceRect, bool>> windows()
    {
        // The order is fixed, Notes and then Mail, and callers rely on Notes being first. Both
        // windows must still exist, because the lookup is dereferenced; the closes used with this
        // keep them.
        std::vector<std::pair<WorkspaceRect, bool>> result;
        for (const DesktopWindow* window : {&notes, &mail})
            result.emplace_back(frameOf(*window), sim().desktop().window(window->number)->minimized);
        return result;
    }

    void expectUnchanged(const SessionState& closed, const std::vector<std::pair<WorkspaceRect, bool>>& desktop)
    {
        // Reads the session and the desktop again and compares them with what was read right after
        // the close. The layouts and attachments are compared inside EXPECT_TRUE, so a failure
        // there shows the label and not the values.
        const SessionState now = state();
        EXPECT_TRUE(now.layout == closed.layout) << "layout";
        EXPECT_TRUE(now.appliedLayout == closed.appliedLayout) << "applied layout";
        EXPECT_TRUE(now.attachments == closed.attachments) << "attachments";
        EXPECT_EQ(now.actualBounds, closed.actualBounds);
        EXPECT_EQ(now.minimizedByGroup, closed.minimizedByGroup);
        EXPECT_EQ(now.suspended, closed.suspended);
        EXPECT_EQ(now.selected, closed.selected);
        EXPECT_EQ(now.zoomRestore, closed.zoomRestore);
        EXPECT_EQ(now.status, closed.status);
        EXPECT_EQ(now.busy, closed.busy);
        EXPECT_EQ(now.panelVisible, closed.panelVisible) << "the panel stays where the close put it";
        EXPECT_EQ(now.panelMinimised, closed.panelMinimised);
        EXPECT_EQ(now.backdropVisible, closed.backdropVisible);
        EXPECT_EQ(windows(), desktop) << "the windows stay where the close put them";
    }
};

TEST_P(CloseDuringALateOperation, CloseSessionLeavesTheSessionAsItPutItBack)
{
    Gate held;
    prepare(held);
    start();
    loop.runFor(1s);
    ASSERT_TRUE(controller->operation().busy()) << "the operation waits at its hold";
    // Mail's window cannot go back: the close leaves it in its pane.
    sim().desktop().updateWindow(mail.number, [](sim::SimWindow& window) { window.maximumSize = WorkspaceSize{300, 200}; });
    const auto closing = spawn(loop.executor(), controller->closeSession());
    loop.runFor(10s);
    ASSERT_TRUE(closing.isFinished()) << "the close does not wait for the held operation";
    EXPECT_FALSE(closing.result());
    // The same for each operation: Notes has gone back, Maps is not kept even where it was being
    // attached, and only Mail, which cannot go back, stays in its pane.
    ASSERT_EQ(controller->members().size(), 1u);
    ASSERT_TRUE(controller->members().holds(right));
    // Taken when the close has ended but the gate is still shut, so any difference found later
    // comes from the operation's late end.
    const SessionState closed = state();
    const auto desktop = windows();
    ASSERT_EQ(desktop.front().first, notesBefore) << "the windows went back";

    held.open();
    loop.runFor(2s);
    expectUnchanged(closed, desktop);
}

TEST_P(CloseDuringALateOperation, KeepingTheWindowsTheClosedPanelDoesNotComeBack)
{
    // The answer comes in the turn the operation starts, as in a close during an attach.
    Gate held;
    prepare(held);
    // Both calls must come before start(): a busy session opens no sheet and drops the answer.
    controller->confirmClose();
    controller->handleCloseResponse(1000);
    start();
    loop.runFor(10s);
    ASSERT_FALSE(controller->panel()->isVisible()) << "the Scene closed";
    ASSERT_FALSE(controller->monitors().hasTimer());
    const SessionState closed = state();
    const auto desktop = windows();

    held.open();
    loop.runFor(2s);
    expectUnchanged(closed, desktop);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, CloseDuringALateOperation,
    ::testing::Values(
        LateEndCase{"Attach",
                    [](WorkspaceSessionController& session, const LateEndScene& scene) {
                        session.attachWindow(scene.outside, std::nullopt, std::nullopt, std::nullopt);
                    }},
        // Held where it would record its window, before any window call of its pass.
        LateEndCase{"AttachBeforeItRecords",
                    [](WorkspaceSessionController& session, const LateEndScene& scene) {
                        // Takes away the hook that prepare() set, so this attach meets only the
                        // hold before the records.
                        session.hooks().onAttach = nullptr;
                        session.attachWindow(scene.outside, std::nullopt, std::nullopt, std::nullopt);
                    }},
        LateEndCase{"DetachRestoringTheWindow",
                    [](WorkspaceSessionController& session, const LateEndScene& scene) {
                        session.detachPane(scene.right, true);
                    }},
        LateEndCase{"DetachLeavingTheWindow",
                    [](WorkspaceSessionController& session, const LateEndScene& scene) {
                        session.detachPane(scene.left, false);
                    }},
        LateEndCase{"Refit", [](WorkspaceSessionController& session, const LateEndScene&) { session.refit(); }},
        LateEndCase{"Zoom", [](WorkspaceSessionController& session, const LateEndScene&) { session.toggleZoom(); }},
        LateEndCase{"GroupMinimise",
                    [](WorkspaceSessionController& session, const LateEndScene&) { session.minimizeWorkspace(); }},
        LateEndCase{"GroupRestore",
                    [](WorkspaceSessionController& session, const LateEndScene&) { session.requestGroupRestore(); },
                    true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CloseTest, WindowsThatDoNotCloseAreNamedInAnAlert)
{
    // Mail refuses to close while Notes does not, so one window is left over: one error in the log
    // and one alert, with the Scene closed all the same.
    sim().desktop().setCloseBehaviour(mail.number, sim::SimCloseBehaviour::disabled());
    controller->handleCloseResponse(1001);
    loop.runFor(10s);

    EXPECT_FALSE(controller->panel()->isVisible()) << "the Scene closed";
    EXPECT_TRUE(sim().desktop().window(mail.number).has_value());
    QMessageBox* alert = controller->closeAlerts().failureAlert();
    ASSERT_NE(alert, nullptr) << "the failure shows where the user can read it";
    EXPECT_TRUE(alert->isVisible());
    EXPECT_EQ(alert->text(), QStringLiteral("Scene 已关闭，但有窗口没有关闭。请在它的 App 中关闭。"));
    EXPECT_TRUE(alert->informativeText().startsWith(QStringLiteral("mail · "))) << alert->informativeText().toStdString();
    EXPECT_EQ(sessionErrors().size(), 1) << "and in the log";
    delete alert;
}

// A quit or a cancel that comes while "close windows too" waits on a window ends the close
// there: no window's failure in the log, no alert, and the windows not reached yet stay.
TEST_F(CloseTest, ACancellationWhileClosingTheWindowsIsNoWindowsFailure)
{
    // Notes, the first pane's window, is busy closing: the wait for its answer is where the
    // cancellation meets the close.
    sim().desktop().setCloseBehaviour(notes.number, sim::SimCloseBehaviour::busy(1));
    // Stands in for the desktop's waiting: the first wait throws, so the cancellation arises
    // inside the call that closes Notes and not between two windows.
    sim().desktop().setBlocking([](std::chrono::nanoseconds) { throw CancellationError(); });
    controller->handleCloseResponse(1001);
    loop.runFor(10s);
    // Removed before the checks, so that no later call on the desktop meets the throwing wait.
    sim().desktop().setBlocking(nullptr);

    EXPECT_EQ(controller->closeAlerts().failureAlert(), nullptr) << "no alert for a cancelled close";
    EXPECT_TRUE(sessionErrors().isEmpty()) << sessionErrors().join(QLatin1Char('\n')).toStdString();
    // Mail comes after Notes in the order of panes. That it is still open shows that the close
    // stopped at the cancellation.
    EXPECT_TRUE(sim().desktop().window(mail.number).has_value()) << "the close went on to the next window";
}

} // namespace
} // namespace sorvan::test
