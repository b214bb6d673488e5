/*
 * Drives a session's menus, cancel, refit, detach and add commands against a simulated desktop and
 * checks the resulting layout, window frames, selection and status text. Commands enter through
 * the surface's callbacks, menu items, an Escape key sent to the panel, or the controller itself.
 * Work they start runs on the fixture's loop, so a test first runs the loop and then reads the
 * outcome. The operation's busy and launching states decide what is offered or refused, and many
 * tests set them by hand to hold the session in one state. Popup menus are shared by the whole
 * application, so a test closes one menu before it looks for the next.
 */
#include "ScriptedPicker.h"
#include "SessionDesktopSupport.h"

#include "foundation/Gate.h"
#include "foundation/LogCategories.h"
#include "foundation/TaskHandle.h"
#include "model/WorkspaceFrameMatching.h"
#include "model/WorkspaceNode.h"
#include "platform/sim/SimDesktopSetup.h"
#include "session/pipeline/WorkspaceDragDiagnostics.h"
#include "session/pipeline/WorkspaceRunLoopMode.h"
#include "session/pipeline/WorkspaceSnapshotDrag.h"
#include "session/views/WorkspacePanel.h"
#include "session/views/WorkspaceSessionApplicationsFlow.h"
#include "session/views/WorkspaceSessionMenus.h"
#include "session/views/WorkspaceSurface.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>

#include <algorithm>
#include <ostream>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;

// Takes the gate by value, so the suspended coroutine keeps its own copy in its frame instead of a
// reference to a test's local. With a gate that is not opened it stands in for a launch that goes
// on until it is cancelled.
Task<void> waitFor(Gate gate)
{
    co_await gate.wait();
}

// Notes on the left and Mail on the right of a Scene at (100, 200, 1000, 600), laid out; the
// panel built.
class CommandsTest : public SessionDesktopTest {
protected:
    // The members below are initialised before this body runs, so both windows already stand at
    // their own frames when the session takes them in. Clearing the capture last drops the log
    // lines of the setup, and a test then reads just what it caused itself.
    CommandsTest()
    {
        makePicker = ScriptedPicker::factory(pickers);
        controller = makeSideBySideSession(left, notes, right, mail);
        controller->updateSurface();
        capture.clear();
    }

    // An open popup belongs to the application, not to the fixture, and a test that stops at a
    // failed ASSERT leaves its menu up. Without this the next test's openMenu() could find that
    // menu, and a test that expects none would fail. The body runs before the members are
    // destroyed, so the controller member still exists here.
    ~CommandsTest() override
    {
        if (QWidget* open = QApplication::activePopupWidget())
            open->close();
    }

    // The menu the session has popped up, if any.
    static QMenu* openMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

    // Each item as its text ("—" for a separator) and whether it is enabled.
    static std::vector<std::pair<QString, bool>> items(const QMenu& menu)
    {
        // Separators count as enabled, since an action is enabled unless told otherwise; expected
        // lists therefore pair "—" with true.
        std::vector<std::pair<QString, bool>> result;
        for (const QAction* action : menu.actions())
            result.emplace_back(action->isSeparator() ? QStringLiteral("—") : action->text(), action->isEnabled());
        return result;
    }

    // Finds the first action whose text is exactly this, or null. It compares the action's own
    // text, so the "—" that items() writes for a separator finds nothing here.
    static QAction* item(const QMenu& menu, const QString& text)
    {
        for (QAction* action : menu.actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }

    // A hidden label reads as no status, even if it still holds older text. isHidden() looks at
    // the label's own flag, so the answer does not depend on whether the window around it is on
    // screen.
    QString statusText() const
    {
        const QLabel* status = controller->surface()->status();
        return status->isHidden() ? QString() : status->text();
    }

    const QUuid left = QUuid::createUuid();
    const QUuid right = QUuid::createUuid();
    // These frames are where the windows stood before they joined the session. Restoring Mail must
    // therefore bring back (400, 80, 420, 300), and tests that displace both windows reuse the
    // same numbers.
    const DesktopWindow notes = openWindow(QStringLiteral("com.example.notes"), {50, 60, 300, 250});
    const DesktopWindow mail = openWindow(QStringLiteral("com.example.mail"), {400, 80, 420, 300});
    std::vector<std::shared_ptr<PickerRecord>> pickers;
    std::shared_ptr<WorkspaceSessionController> controller;
};

// What the Scene menu offers in four situations.
struct SceneMenuCase {
    // Also becomes part of the test's name, so it must be unique in its suite and made of letters,
    // digits and underscores; GoogleTest rejects other names.
    const char* name;
    bool busy;
    bool launching;
    bool dragging;
    // In menu order: refit, cancel, close. The test indexes it by position, so a reordered menu
    // needs a reordered table.
    std::array<bool, 3> enabled;
    std::array<bool, 3> titleBar;  // close, minimise, zoom
};

// GoogleTest finds this by argument-dependent lookup and prints a failing case by its name instead
// of dumping its bytes. It must stay in the namespace of the struct; the other case types here do
// the same.
void PrintTo(const SceneMenuCase& c, std::ostream* os)
{
    *os << c.name;
}

class SceneMenu : public CommandsTest, public ::testing::WithParamInterface<SceneMenuCase> {};

TEST_P(SceneMenu, OffersRefitCancelAndCloseEnabledByTheSessionsState)
{
    const SceneMenuCase& c = GetParam();
    // Declared before the task that waits on it and never opened, so the launch is still running
    // when the buttons and the menu are read.
    Gate never;
    if (c.busy)
        controller->operation().begin();
    if (c.launching)
        controller->operation().adoptLaunch(spawn(loop.executor(), waitFor(never)));
    if (c.dragging)
        controller->drags().setDragStart(WorkspaceSessionDrags::DragStart{{0, 0}, controller->layout(), WorkspaceDrag::Move{}});

    // The states above are set directly on the operation and the drags, so the surface is updated
    // by hand before the buttons are read.
    controller->updateSurface();
    const WorkspacePanel& panel = *controller->panel();
    const std::array<QAbstractButton*, 3> titleBar{panel.closeButton(), panel.miniaturizeButton(), panel.zoomButton()};
    for (std::size_t index = 0; index < titleBar.size(); ++index) {
        EXPECT_EQ(titleBar[index]->isEnabled(), c.titleBar[index]) << titleBar[index]->objectName().toStdString();
        // The two checks are tied together: an enabled button must have an empty tool tip and a
        // disabled one a filled tool tip, so one expected flag serves both.
        EXPECT_EQ(titleBar[index]->toolTip().isEmpty(), c.titleBar[index]) << "a button that cannot act says why";
    }

    controller->surface()->onWorkspaceMenu();
    QMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(items(*menu), (std::vector<std::pair<QString, bool>>{{QStringLiteral("重新贴合"), c.enabled[0]},
                                                                   {QStringLiteral("取消当前操作"), c.enabled[1]},
                                                                   {QStringLiteral("关闭 Scene…"), c.enabled[2]}}));
    // What cannot be chosen says why where the pointer rests on it.
    EXPECT_TRUE(menu->toolTipsVisible());
    // QAction falls back to its own text when no tool tip was set. A tool tip that merely differs
    // from the text is thus enough to show that a reason was given.
    for (const QAction* action : menu->actions()) {
        if (!action->isEnabled()) {
            EXPECT_NE(action->toolTip(), action->text()) << action->text().toStdString() << " says why";
        }
    }
    // The gate stays shut, so cancelling is the one way for this task to end before the test does.
    if (c.launching)
        controller->operation().launchTask()->cancel();
}

// Being busy alone turns everything off, cancel included, because a running pass cannot be
// cancelled. A launch is busy too, yet it can be cancelled and the Scene closed, so just refit and
// zoom are off. A drag does not make the session busy: it adds cancel to what an idle session
// offers.
INSTANTIATE_TEST_SUITE_P(Cases, SceneMenu,
                         ::testing::Values(SceneMenuCase{"Idle", false, false, false, {true, false, true}, {true, true, true}},
                                           SceneMenuCase{"BusyWithAPass", true, false, false, {false, false, false},
                                                         {false, false, false}},
                                           SceneMenuCase{"Launching", true, true, false, {false, true, true},
                                                         {true, true, false}},
                                           SceneMenuCase{"Dragging", false, false, true, {true, true, true},
                                                         {true, true, true}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Opening the menu is itself a change of state: it selects the pane and makes the panel accept the
// mouse. The last item is a disabled line that names the application and cannot be chosen.
TEST_F(CommandsTest, ThePaneMenuSelectsThePaneAndEndsWithItsApplication)
{
    controller->surface()->onMenu(right);
    QMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(items(*menu), (std::vector<std::pair<QString, bool>>{{QStringLiteral("在旁边添加应用…"), true},
                                                                   {QStringLiteral("—"), true},
                                                                   {QStringLiteral("移出并恢复原来的位置"), true},
                                                                   {QStringLiteral("移出并留在当前位置"), true},
                                                                   {QStringLiteral("—"), true},
                                                                   {QStringLiteral("mail"), false}}));
    EXPECT_EQ(controller->selected(), right);
    EXPECT_FALSE(controller->panel()->ignoresMouseEvents()) << "the panel takes the mouse for the menu";
}

struct PaneMenuRefusalCase {
    const char* name;
    bool busy;
    bool withoutWindow;
};

void PrintTo(const PaneMenuRefusalCase& c, std::ostream* os)
{
    *os << c.name;
}

class PaneMenuRefusal : public CommandsTest, public ::testing::WithParamInterface<PaneMenuRefusalCase> {};

// A refusal must come before any side effect. The selection stays unset here, whereas a menu that
// does open selects its pane. Releasing the member leaves the pane in the layout without a window,
// which is a different case from an unknown pane.
TEST_P(PaneMenuRefusal, ShowsNothing)
{
    if (GetParam().busy)
        controller->operation().begin();
    if (GetParam().withoutWindow)
        controller->members().release(right);
    WorkspaceSessionMenus::makePaneMenu(*controller, right);
    EXPECT_EQ(openMenu(), nullptr);
    EXPECT_EQ(controller->selected(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Cases, PaneMenuRefusal,
                         ::testing::Values(PaneMenuRefusalCase{"Busy", true, false},
                                           PaneMenuRefusalCase{"PaneWithoutAWindow", false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The left tile ends at x 10 + 484 = 494 and y 10 + 532 = 542, so its menu opens 26 and 23 inside
// those edges, at (468, 519). The right tile ends at 990, which gives 964 at the same height. An
// unknown pane falls back to (0, 0). The Scene menu lies 190 and 44 inside the panel's 1000 × 600.
TEST_F(CommandsTest, MenusOpenAtThePanesHeaderButtonAndNearThePanelsTopRight)
{
    // Tiles of 484 × 532 at x 10 and 506, y 10, in the 1000 × 600 panel: a little inside the
    // header buttons' bottom left corners.
    EXPECT_EQ(WorkspaceSessionMenus::paneMenuLocation(controller->layout(), left), (WorkspacePoint{468, 519}));
    EXPECT_EQ(WorkspaceSessionMenus::paneMenuLocation(controller->layout(), right), (WorkspacePoint{964, 519}));
    EXPECT_EQ(WorkspaceSessionMenus::paneMenuLocation(controller->layout(), QUuid::createUuid()), (WorkspacePoint{0, 0}));
    EXPECT_EQ(WorkspaceSessionMenus::workspaceMenuLocation(controller->layout()), (WorkspacePoint{810, 556}));
}

TEST_F(CommandsTest, AMenuItemOfASessionThatIsGoneDoesNothing)
{
    controller->surface()->onMenu(right);
    QPointer<QMenu> menu = openMenu();
    ASSERT_TRUE(menu);
    QAction* keep = item(*menu, QStringLiteral("移出并留在当前位置"));
    ASSERT_NE(keep, nullptr);
    // The weak pointer shows whether the menu or one of its actions keeps a strong reference: if
    // so, the session would survive the reset. Triggering the item afterwards must then cope with
    // a session that can no longer be reached, and running the loop gives anything it queued a
    // chance to run.
    const std::weak_ptr<WorkspaceSessionController> weak = controller;
    controller.reset();
    EXPECT_TRUE(weak.expired()) << "the menu does not hold the session";
    keep->trigger();
    loop.runUntilIdle();
}

// Sets up a snapshot drag next to a trace and a launch, both of which a cancel would otherwise
// end. An unchanged generation, an unfinished trace and a launch still running show that the
// cancel went no further than the snapshot drag.
TEST_F(CommandsTest, CancelEndsOnlyASnapshotDragWhenThereIsOne)
{
    Gate never;
    const auto trace =
        WorkspaceDragDiagnostics::create(2, clock, std::make_shared<WorkspaceRunLoopMode>(MainExecutor(loop.executor())));
    controller->drags().setDiagnostics(trace);
    controller->drags().setSnapshotDrag(std::make_shared<WorkspaceSnapshotDrag>(controller->layout(), WorkspacePoint{}, *clock, nullptr), 0);
    controller->operation().adoptLaunch(spawn(loop.executor(), waitFor(never)));
    // An arbitrary starting value that makes a change visible: a cancel that reached the live
    // moves would leave 6 here.
    controller->layoutQueue().setGeneration(5);

    controller->cancelCurrentOperation();

    EXPECT_EQ(controller->layoutQueue().generation(), 5U);
    EXPECT_FALSE(trace->isFinished());
    EXPECT_TRUE(controller->operation().launching());
    controller->operation().launchTask()->cancel();
}

struct CancelDragCase {
    const char* name;
    WorkspaceDrag mode;
    // Whether the cancel puts back the layout stored at the drag's start or leaves the one in
    // force when Escape was pressed.
    bool layoutRestored;
    // The cancel's generation, and one more for the full layout request that puts the layout back.
    std::uint64_t generation;
};

void PrintTo(const CancelDragCase& c, std::ostream* os)
{
    *os << c.name;
}

class CancelDrag : public CommandsTest, public ::testing::WithParamInterface<CancelDragCase> {};

TEST_P(CancelDrag, EndsTheDragTheLiveMovesTheTraceThePreviewAndADragIn)
{
    const auto trace =
        WorkspaceDragDiagnostics::create(2, clock, std::make_shared<WorkspaceRunLoopMode>(MainExecutor(loop.executor())));
    controller->drags().setDiagnostics(trace);
    controller->layoutQueue().setGeneration(5);
    // A copy taken before the frame is moved. It goes into the drag start as the state to return
    // to and is the expected value for the cases that restore.
    const WorkspaceLayout atStart = controller->layout();
    controller->drags().setDragStart(WorkspaceSessionDrags::DragStart{{0, 0}, atStart, GetParam().mode});
    controller->layout().frame.origin = {300, 100}; // moved live
    const WorkspaceLayout moved = controller->layout();
    // From here on each piece of drag state gets a value, so every check after the cancel sees
    // something really cleared and not a default that was empty all along.
    controller->drags().setPreview(controller->layout());
    controller->drags().setPreviewPane(left);
    controller->drags().setPreviewTitles({{left, WorkspacePanePresentation{QStringLiteral("x"), std::nullopt}}});
    controller->drags().setDragDrop(WorkspaceDrop{left, WorkspacePlacement::right});
    controller->surface()->dragging = GetParam().mode;
    controller->drags().setCandidate(WorkspaceSessionDrags::ExternalDrag{inspect(mail.id), {1, 2}});
    capture.clear();

    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent delivers the key before it returns, so the checks can follow at once without
    // running the loop.
    QApplication::sendEvent(controller->panel(), &escape);

    EXPECT_EQ(controller->layoutQueue().generation(), GetParam().generation);
    EXPECT_TRUE(trace->isFinished());
    EXPECT_TRUE(capture.texts(lcWorkspaceDragTiming()).join('\n').contains(QStringLiteral("reason=cancelled")));
    EXPECT_FALSE(controller->drags().dragStart());
    EXPECT_EQ(controller->layout(), GetParam().layoutRestored ? atStart : moved);
    EXPECT_FALSE(controller->drags().preview());
    EXPECT_FALSE(controller->drags().previewPane());
    EXPECT_TRUE(controller->drags().previewTitles().empty());
    EXPECT_FALSE(controller->drags().dragDrop());
    EXPECT_FALSE(controller->surface()->dragging);
    // This count belongs to the drags and is separate from the layout queue's generation checked
    // above; one cancel leaves it at 1.
    EXPECT_EQ(controller->drags().generation(), 1);
    EXPECT_FALSE(controller->drags().candidate());
}

// From generation 5, a pane drag ends at 6 and keeps the moved frame at (300, 100). A divider or
// whole Scene drag goes to 6 for the cancel and 7 for the request that restores the origin (100,
// 200). The pane and divider ids are new and not in the layout, so cancelling must not depend on
// finding them.
INSTANTIATE_TEST_SUITE_P(Cases, CancelDrag,
                         ::testing::Values(CancelDragCase{"Pane", WorkspaceDrag::Pane{QUuid::createUuid()}, false, 6},
                                           CancelDragCase{"Divider", WorkspaceDrag::Divider{QUuid::createUuid()}, true, 7},
                                           CancelDragCase{"WholeScene", WorkspaceDrag::Move{}, true, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandsTest, CancelLetsARunningPassFinish)
{
    // Moves both windows out of their panes, so the refit has real work to do and is still busy
    // after 100 ms.
    sim().desktop().setWindowBounds(notes.number, {50, 60, 300, 250});
    sim().desktop().setWindowBounds(mail.number, {400, 80, 420, 300});
    controller->refit();
    loop.runFor(100ms);
    // Guards the premise: if the pass had already ended, the cancel would have nothing to leave
    // alone and the test would prove nothing.
    ASSERT_TRUE(controller->operation().busy());
    controller->cancelCurrentOperation();
    loop.runFor(10s);

    EXPECT_FALSE(controller->operation().busy());
    EXPECT_EQ(frameOf(notes), *controller->accessibilityFrame(left, controller->layout()));
    EXPECT_EQ(frameOf(mail), *controller->accessibilityFrame(right, controller->layout()));
}

TEST_F(CommandsTest, RefitReleasesSuspendedPanesEvenWhileBusyButStartsNoPassThen)
{
    controller->members().suspend(left);
    controller->operation().begin();
    // Resets the counts after the setup, whose own calls would otherwise be counted, so zero frame
    // writes speaks for the refit alone.
    sim().desktop().resetCallCounts();
    controller->refit();
    loop.runFor(5s);
    EXPECT_TRUE(controller->members().suspended().empty());
    EXPECT_EQ(frameWrites(), 0);
    // The busy state was begun by the test and not by refit, so refit must leave it in place.
    EXPECT_TRUE(controller->operation().busy());
}

struct DetachCase {
    const char* name;
    bool restore;
};

void PrintTo(const DetachCase& c, std::ostream* os)
{
    *os << c.name;
}

class Detach : public CommandsTest, public ::testing::WithParamInterface<DetachCase> {};

// Checks every place that knows the pane: membership, actual bounds, suspension, the layout tree
// and minimum sizes. An entry left in one of them would outlive the pane. The selection passes to
// the remaining pane, and the applied layout must equal the current one once the pass is over.
TEST_P(Detach, RemovesThePaneAndLaysTheRestOut)
{
    // Read before the detach, because the case without restore expects the window to stay exactly
    // here, while the other expects its frame from before the session.
    const WorkspaceRect inThePane = frameOf(mail);
    controller->members().suspend(right);
    controller->detachPane(right, GetParam().restore);
    loop.runFor(10s);

    EXPECT_EQ(frameOf(mail), (GetParam().restore ? WorkspaceRect{400, 80, 420, 300} : inThePane));
    EXPECT_FALSE(controller->members().holds(right));
    EXPECT_FALSE(controller->members().actualBounds().contains(right));
    EXPECT_TRUE(controller->members().suspended().empty());
    EXPECT_EQ(controller->layout().root->paneIDs(), std::vector<QUuid>{left});
    EXPECT_FALSE(controller->layout().minimumWindowSizes.contains(right));
    EXPECT_EQ(controller->selected(), left);
    EXPECT_EQ(controller->appliedLayout(), controller->layout());
    EXPECT_EQ(frameOf(notes), *controller->accessibilityFrame(left, controller->layout())) << "the rest laid out";
    EXPECT_FALSE(controller->operation().busy());
}

INSTANTIATE_TEST_SUITE_P(Cases, Detach,
                         ::testing::Values(DetachCase{"BackWhereItWas", true}, DetachCase{"LeftWhereItIs", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CommandsTest, AWindowThatCannotGoBackStaysInItsPane)
{
    // The window's old size was 420 × 300, so a maximum of 300 × 200 makes the way back
    // impossible. The detach must then fail as a whole: the pane keeps its window, the layout is
    // unchanged, and the status names the application and the step that failed.
    sim().desktop().updateWindow(mail.number, [](sim::SimWindow& window) { window.maximumSize = WorkspaceSize{300, 200}; });
    const WorkspaceLayout before = controller->layout();
    controller->detachPane(right, true);
    loop.runFor(10s);

    EXPECT_TRUE(controller->members().holds(right));
    EXPECT_EQ(controller->layout(), before);
    EXPECT_TRUE(statusText().startsWith(QStringLiteral("mail · 调整窗口大小"))) << statusText().toStdString();
    EXPECT_FALSE(controller->operation().busy());
}

TEST_F(CommandsTest, AMemberOnADesktopOutOfSightFailsTheRefitInWords)
{
    const WorkspaceRect notesInPane = frameOf(notes);
    // Puts Mail on a newly added desktop and no other. One member out of reach fails the whole
    // refit, so Notes must not have moved either and the session must be free again.
    sim().desktop().setWindowSpaces(mail.number, {sim().desktop().addSpace(1).id});
    const WorkspaceLayout before = controller->layout();
    controller->refit();
    loop.runFor(10s);

    EXPECT_EQ(statusText(), QStringLiteral("mail · 适配分区：这个窗口在另一个桌面上；请把它移到 Scene 所在的桌面，再重新贴合。"));
    EXPECT_EQ(controller->layout(), before);
    EXPECT_EQ(frameOf(notes), notesInPane);
    EXPECT_FALSE(controller->operation().busy());
}

// Each detach is run to its end before the next one starts, since the first keeps the session busy
// while it lays out. With the last pane gone the layout has a null root, so code that walks the
// tree must check for it.
TEST_F(CommandsTest, TheOnlyPaneLeavesAnEmptyScene)
{
    controller->detachPane(right, false);
    loop.runFor(10s);
    controller->detachPane(left, false);
    loop.runFor(10s);
    EXPECT_FALSE(controller->layout().root);
    EXPECT_EQ(controller->selected(), std::nullopt);
    EXPECT_TRUE(controller->members().empty());
    EXPECT_FALSE(controller->operation().busy());
}

// Editor shows its window 0.9 s after it is opened.
class SessionScenario : public CommandsTest {
protected:
    SessionScenario()
    {
        sim::SimInstalledApplication editor;
        editor.bundleIdentifier = QStringLiteral("com.example.editor");
        editor.path = QStringLiteral("/Applications/Editor.app");
        editor.displayName = QStringLiteral("Editor.app");
        editor.processName = QStringLiteral("Editor");
        sim::SimWindow window;
        window.bounds = {300, 420, 500, 380};
        window.title = QStringLiteral("Untitled");
        editor.windowsOnOpen = {window};
        // Long enough for a test to step in halfway: after 300 ms a launch is still waiting for
        // its window, while 15 s is ample for it to finish.
        editor.windowDelay = 900ms;
        sim().desktop().installApplication(editor);
    }

    // The frame of the desktop's window with that title.
    WorkspaceRect frameTitled(const QString& title)
    {
        // A value-returning function cannot use ASSERT, so an unknown title is recorded with
        // ADD_FAILURE and an empty frame is returned.
        for (const sim::SimWindow& window : sim().desktop().snapshot().windows) {
            if (window.title == title)
                return window.bounds;
        }
        ADD_FAILURE() << "no window titled " << title.toStdString();
        return {};
    }

    // Identifier and path repeat those of the application installed above; change them together,
    // or the launch asks for something the desktop does not have.
    const WorkspaceApplicationChoice editorChoice{{QStringLiteral("com.example.editor"), QStringLiteral("Editor")},
                                                  QUrl::fromLocalFile(QStringLiteral("/Applications/Editor.app"))};
};

// How the picker opened from a pane's menu is answered.
struct AddBesideCase {
    const char* name;
    bool launch;  // the application launched, rather than a window of it chosen
};

void PrintTo(const AddBesideCase& c, std::ostream* os)
{
    *os << c.name;
}

class AddBeside : public SessionScenario, public ::testing::WithParamInterface<AddBesideCase> {};

// The target pane has to be fixed when the menu item is chosen. The selection moves to the right
// pane while the picker is open, so a picker that used the current selection would give left,
// right, new instead of the expected left, new, right.
TEST_P(AddBeside, PutsTheWindowBesideThePaneWhoseMenuAskedWhereverTheFocusGoes)
{
    const DesktopWindow maps = openWindow(QStringLiteral("com.example.maps"), {600, 300, 420, 300});
    controller->surface()->onMenu(left);
    QMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    item(*menu, QStringLiteral("在旁边添加应用…"))->trigger();
    // Triggering an action from code does not close its menu, so the test does it.
    menu->close();
    ASSERT_TRUE(controller->picker());
    // Mail's window takes the focus while the picker is open: the focus rule selects its pane.
    controller->selected() = right;
    if (GetParam().launch)
        controller->picker()->onLaunch(editorChoice);
    else
        controller->picker()->onChooseWindow(inspect(maps.id));
    loop.runFor(15s);

    const QString added = GetParam().launch ? QStringLiteral("com.example.editor") : QStringLiteral("com.example.maps");
    // The session makes the new pane's id, so the pane is looked up by the application of the
    // window attached to it.
    const auto pane = std::ranges::find_if(controller->members().attachments(), [&](const auto& entry) {
        return entry.second.id.application.rawValue == added;
    });
    ASSERT_NE(pane, controller->members().attachments().end());
    EXPECT_EQ(controller->layout().root->paneIDs(), (std::vector<QUuid>{left, pane->first, right}))
        << "beside Notes' pane, whose menu asked";
}

INSTANTIATE_TEST_SUITE_P(Cases, AddBeside,
                         ::testing::Values(AddBesideCase{"AChosenWindow", false},
                                           AddBesideCase{"ALaunchedApplication", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionScenario, LaunchEscapeDetachAndRefit)
{
    // 1. From the add button through the picker: the launched window lands in a new pane.
    controller->surface()->onAdd();
    ASSERT_TRUE(controller->picker());
    controller->picker()->onLaunch(editorChoice);
    loop.runFor(15s);
    // Kept for the whole first step: the id is found by application, and its presence is asserted
    // before it is used to work out the expected frame.
    std::optional<QUuid> editorPane;
    for (const auto& [pane, window] : controller->members().attachments()) {
        if (window.id.application.rawValue == QStringLiteral("com.example.editor"))
            editorPane = pane;
    }
    ASSERT_TRUE(editorPane);
    ASSERT_EQ(controller->layout().root->paneIDs().size(), 3U);
    const WorkspaceRect editorFrame = frameTitled(QStringLiteral("Untitled"));
    EXPECT_TRUE(framesMatch(editorFrame, *controller->accessibilityFrame(*editorPane, controller->layout())));
    EXPECT_FALSE(controller->operation().busy());
    EXPECT_EQ(statusText(), QString());

    // 2. Escape during a second launch: nothing more is attached and the session is free.
    WorkspaceSessionApplicationsFlow::launchApplication(*controller, editorChoice, std::nullopt);
    loop.runFor(300ms);
    ASSERT_TRUE(controller->operation().launching());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(controller->panel(), &escape);
    EXPECT_FALSE(controller->operation().busy());
    EXPECT_FALSE(controller->operation().launching());
    // Runs well past the 900 ms window delay, so a launch that had survived Escape would have had
    // time to attach something. The count stays at Notes, Mail and Editor.
    loop.runFor(15s);
    EXPECT_EQ(controller->members().size(), 3U);

    // 3. "移出并恢复原来的位置" from Mail's pane menu puts Mail back.
    controller->surface()->onMenu(right);
    QMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    item(*menu, QStringLiteral("移出并恢复原来的位置"))->trigger();
    menu->close();
    loop.runFor(10s);
    EXPECT_EQ(frameOf(mail), (WorkspaceRect{400, 80, 420, 300}));
    EXPECT_FALSE(controller->members().holds(right));

    // 4. "重新贴合" from the Scene menu lays a suspended, displaced window out again.
    controller->members().suspend(left);
    // Suspended and moved away, the window returns to its pane only if the refit both lifts the
    // suspension and writes its frame. The expected frame is worked out afterwards, from the
    // layout that no longer holds Mail.
    sim().desktop().setWindowBounds(notes.number, {20, 30, 300, 250});
    controller->surface()->onWorkspaceMenu();
    menu = openMenu();
    ASSERT_NE(menu, nullptr);
    item(*menu, QStringLiteral("重新贴合"))->trigger();
    menu->close();
    loop.runFor(10s);
    EXPECT_TRUE(controller->members().suspended().empty());
    EXPECT_TRUE(framesMatch(frameOf(notes), *controller->accessibilityFrame(left, controller->layout())));
    EXPECT_FALSE(controller->operation().busy());
}

class MenuScreenshot : public CommandsTest, public ::testing::WithParamInterface<views::Appearance> {};

// The palette is set before a menu is opened, so the menu is created under it, and the earlier
// palette is put back at the end because it applies to the whole application and would reach later
// tests.
TEST_P(MenuScreenshot, BothMenus)
{
    const views::Appearance appearance = GetParam();
    const QString suffix = appearance == views::Appearance::dark ? QStringLiteral("dark") : QStringLiteral("light");
    const QPalette before = QApplication::palette();
    QApplication::setPalette(views::ViewEnvironment::palette(appearance));
    controller->surface()->onMenu(right);
    QMenu* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    const QImage pane = screenshot(*menu, QStringLiteral("pane-menu-") + suffix);
    EXPECT_FALSE(pane.isNull());
    // The line with the application's name is a disabled item, so its colour comes from the
    // palette's Disabled group.
    EXPECT_EQ(menu->palette().color(QPalette::Disabled, QPalette::Text), views::secondaryColor(appearance))
        << "the information line reads as one";
    menu->close();

    controller->surface()->onWorkspaceMenu();
    menu = openMenu();
    ASSERT_NE(menu, nullptr);
    const QImage scene = screenshot(*menu, QStringLiteral("scene-menu-") + suffix);
    EXPECT_FALSE(scene.isNull());
    menu->close();
    QApplication::setPalette(before);
}

INSTANTIATE_TEST_SUITE_P(Session, MenuScreenshot, ::testing::Values(views::Appearance::light, views::Appearance::dark),
                         [](const auto& info) {
                             return info.param == views::Appearance::dark ? std::string("Dark") : std::string("Light");
                         });

} // namespace
} // namespace sorvan::test
