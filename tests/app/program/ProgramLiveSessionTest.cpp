#include "ProgramLiveSession.h"

#include "foundation/LogCapture.h"

#include <QDateTime>
#include <QTimeZone>
#include <QWindow>

#include <csignal>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;

// Counts the window state changes of the widget it watches.
struct WindowStateChanges : QObject {
    int count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::WindowStateChange)
            ++count;
        return false;
    }
};

TEST_F(ProgramLiveSession, ASceneIsBuiltDraggedIntoAndClosedWithTheMouse)
{
    // The empty Scene.
    ASSERT_TRUE(session->panel()->isVisible());
    EXPECT_TRUE(session->members().empty());
    const std::optional<sim::SimWindow> panelWindow = window(session->panel()->windowNumber());
    ASSERT_TRUE(panelWindow);
    EXPECT_TRUE(panelWindow->onScreen);
    screenshotOfTheScreen(QStringLiteral("live-empty"));

    // A window added through the picker lies in its pane.
    addTextEditThroughThePicker();
    ASSERT_TRUE(paneOf(textEditPID));
    EXPECT_TRUE(liesInItsPane(textEditWindow, textEditPID));
    const QUuid textEditPane = *paneOf(textEditPID);
    screenshotOfTheScreen(QStringLiteral("live-first-window"));

    // Safari's window dragged by its title bar over the panel's right edge joins a new pane.
    const WorkspaceRect safariBefore = window(safariWindow)->bounds;
    const QPoint end = dragTitleBarOverTheRightEdge(safariWindow);
    ASSERT_TRUE(session->drags().preview()) << "the panel previews the new pane";
    EXPECT_EQ(session->drags().previewPane(), session->drags().dragInPane());
    screenshotOfTheScreen(QStringLiteral("live-drag-in-preview"));
    pointer->release(end);
    loop.runFor(3s);
    ASSERT_TRUE(paneOf(safariPID)) << "Safari joined the Scene";
    EXPECT_NE(paneOf(safariPID), textEditPane);
    EXPECT_TRUE(liesInItsPane(safariWindow, safariPID));
    EXPECT_TRUE(liesInItsPane(textEditWindow, textEditPID));
    EXPECT_FALSE(session->drags().preview());
    EXPECT_NE(window(safariWindow)->bounds, safariBefore);
    screenshotOfTheScreen(QStringLiteral("live-two-windows"));

    // The Scene dragged by its title strip: its windows follow on release.
    const WorkspaceRect sceneBefore = session->layout().frame;
    const QPoint grip = globalOfLayoutPoint({sceneBefore.width() - 380, sceneBefore.height() - 12});
    // Right and a little down: the Scene stays on its screen.
    const QPoint dropped = grip + QPoint(60, 10);
    pointer->press(grip);
    loop.runFor(1s);
    ASSERT_TRUE(session->drags().snapshotDrag()) << "a Scene holding windows moves as a picture";
    for (int step = 1; step <= 4; ++step) {
        pointer->moveTo(grip + (dropped - grip) * step / 4);
        loop.runFor(100ms);
    }
    screenshotOfTheScreen(QStringLiteral("live-scene-drag"));
    pointer->release(dropped);
    loop.runFor(3s);
    EXPECT_FALSE(session->drags().snapshotDrag());
    const WorkspacePoint moved = viewer().fromQt(dropped);
    const WorkspacePoint from = viewer().fromQt(grip);
    EXPECT_NEAR(session->layout().frame.minX() - sceneBefore.minX(), moved.x - from.x, 2);
    EXPECT_NEAR(session->layout().frame.minY() - sceneBefore.minY(), moved.y - from.y, 2);
    EXPECT_GT(std::abs(session->layout().frame.minX() - sceneBefore.minX()), 50) << "the Scene moved";
    EXPECT_TRUE(liesInItsPane(safariWindow, safariPID));
    EXPECT_TRUE(liesInItsPane(textEditWindow, textEditPID));
    screenshotOfTheScreen(QStringLiteral("live-scene-moved"));

    // TextEdit taken out through its pane's menu goes back where it was.
    click(globalOf(*session->surface()->paneMenus().at(textEditPane)));
    QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr) << "the pane's menu opened";
    const QPushButton& menuButton = *session->surface()->paneMenus().at(textEditPane);
    const QRect buttonOnScreen(globalOf(menuButton, menuButton.rect().topLeft()),
                               globalOf(menuButton, menuButton.rect().bottomRight()));
    EXPECT_TRUE(buttonOnScreen.contains(menu->geometry().topLeft()))
        << "the menu opens at its button: (" << menu->x() << ", " << menu->y() << ")";
    const QString restore = L10n::text(L10n::message("移出并恢复原来的位置"));
    const QList<QAction*> actions = menu->actions();
    const auto item = std::ranges::find_if(actions, [&](const QAction* a) { return a->text() == restore; });
    ASSERT_NE(item, actions.end());
    screenshotOfTheScreen(QStringLiteral("live-pane-menu"));
    click(menu->mapToGlobal(menu->actionGeometry(*item).center()));
    loop.runFor(2s);
    EXPECT_FALSE(paneOf(textEditPID));
    EXPECT_EQ(window(textEditWindow)->bounds, (WorkspaceRect{300, 200, 640, 480})) << "where the setup put it";
    EXPECT_TRUE(liesInItsPane(safariWindow, safariPID));
    screenshotOfTheScreen(QStringLiteral("live-after-restore"));

    // The other application in front: the panel goes down to the other windows' level.
    program->desktop()->setFrontmostApplication(safariPID);
    loop.runFor(500ms);
    EXPECT_EQ(session->panel()->level(), 1) << "Safari's focused window is in the Scene";
    program->desktop()->setFrontmostApplication(textEditPID);
    loop.runFor(100ms);
    EXPECT_EQ(session->panel()->level(), 0);
    EXPECT_EQ(window(session->panel()->windowNumber())->layer, 0);
    screenshotOfTheScreen(QStringLiteral("live-other-application"));

    // "Keep Windows" closes the Scene and leaves Safari where it is.
    const WorkspaceRect safariInScene = window(safariWindow)->bounds;
    ASSERT_NE(session->panel()->closeButton(), nullptr);
    click(globalOf(*session->panel()->closeButton()));
    QMessageBox* alert = session->closeAlerts().sheet();
    ASSERT_NE(alert, nullptr) << "the close asks first";
    const QString keepText = L10n::text(L10n::message("保留窗口"));
    const QList<QAbstractButton*> buttons = alert->buttons();
    const auto keep = std::ranges::find_if(buttons, [&](const QAbstractButton* b) { return b->text() == keepText; });
    ASSERT_NE(keep, buttons.end());
    screenshotOfTheScreen(QStringLiteral("live-close-alert"));
    click(DesktopPointer::centreOf(**keep));
    loop.runFor(2s);
    EXPECT_TRUE(session->members().empty());
    EXPECT_EQ(window(safariWindow)->bounds, safariInScene);
    EXPECT_FALSE(session->monitors().hasTimer());
    EXPECT_FALSE(session->monitors().hasGlobalMonitor());
    EXPECT_FALSE(session->monitors().hasLocalMonitor());
    const std::optional<sim::SimWindow> closedPanel = window(panelWindow->number);
    EXPECT_TRUE(!closedPanel || !closedPanel->onScreen) << "the panel is ordered out";
    screenshotOfTheScreen(QStringLiteral("live-closed"));
}

TEST_F(ProgramLiveSession, SorvansPanelIsReadableAtTheViewersDefaultSize)
{
    addTextEditThroughThePicker();
    const std::optional<QUuid> pane = paneOf(textEditPID);
    ASSERT_TRUE(pane);
    session->setStatus(QStringLiteral("Status"), false);
    // The surface lays its controls out as it is shown.
    QApplication::processEvents();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LE(viewer().width(), screen.width()) << "the viewer fits a 1920 × 1200 screen";
    EXPECT_LE(viewer().height(), screen.height());

    // What the viewer draws of a widget of the panel, in pixels.
    const double scale = viewer().picture().transform.scale;
    const auto textHeight = [scale](const QWidget& widget) { return widget.fontInfo().pixelSize() * scale; };
    EXPECT_GE(textHeight(*session->surface()->status()), 9) << "the status line";
    EXPECT_GE(textHeight(*session->surface()->paneLabels().at(*pane)), 9) << "the pane header";
    for (const QAbstractButton* button : {session->panel()->closeButton(), session->panel()->miniaturizeButton(),
                                          session->panel()->zoomButton()})
        EXPECT_GE(button->height() * scale, 12) << button->objectName().toStdString();
    const QPushButton& menu = *session->surface()->paneMenus().at(*pane);
    EXPECT_GE(std::min(menu.width(), menu.height()) * scale, 12) << "the pane menu's button";
}

TEST_F(ProgramLiveSession, AQuitAfterAMembersApplicationWasTerminatedEndsTheProgram)
{
    addTextEditThroughThePicker();
    ASSERT_TRUE(paneOf(textEditPID));

    program->desktop()->terminateProcess(textEditPID);
    loop.runFor(500ms);
    program->delegate()->terminate();
    loop.runFor(3s);

    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(session->members().empty());
}

// A window the Scene cannot let go (its application no longer takes moves) keeps the program
// running after Quit, so that it is not left behind in its pane; a signal ends the program
// all the same, with the window where the close left it.
TEST_F(ProgramLiveSession, ASignalEndsTheProgramEvenWhenTheSceneKeepsAWindow)
{
    addTextEditThroughThePicker();
    ASSERT_TRUE(paneOf(textEditPID));
    sim::SimFrameBehaviour stuck;
    stuck.position = sim::SimWriteTiming::never();
    stuck.size = sim::SimWriteTiming::never();
    program->desktop()->setFrameBehaviour(textEditWindow, stuck);
    program->delegate()->terminate();
    loop.runFor(25s);
    ASSERT_EQ(quits, 0) << "Quit keeps the program running";

    const LogCapture log;
    program->quitOnSignal(SIGTERM);
    loop.runFor(25s);
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(log.texts(lcStatusItem()).filter(QStringLiteral("note=the Scene kept windows")).size(), 1);
}

TEST_F(ProgramLiveSession, AMinimisedSceneComesBackFromTheDock)
{
    addTextEditThroughThePicker();
    ASSERT_TRUE(paneOf(textEditPID));
    WorkspacePanel& panel = *session->panel();
    const std::uint32_t panelNumber = panel.windowNumber();
    // The minimise button's own colour where the viewer draws it: the panel is on show.
    const QAbstractButton& minimise = *panel.miniaturizeButton();
    const QColor buttonColour(QStringLiteral("#febc2e"));
    const auto drawsTheButton = [&] {
        QApplication::processEvents();
        const QColor drawn = viewer().grab().toImage().pixelColor(viewer().mapFromGlobal(globalOf(minimise)));
        return std::abs(drawn.red() - buttonColour.red()) + std::abs(drawn.green() - buttonColour.green()) +
                   std::abs(drawn.blue() - buttonColour.blue()) <
               24;
    };
    ASSERT_TRUE(drawsTheButton());
    // A window system shows a window that leaves the minimised state: the panel's widget, drawn
    // by the viewer, must never have its own window minimised or restored.
    WindowStateChanges stateChanges;
    panel.installEventFilter(&stateChanges);

    click(globalOf(minimise));
    loop.runFor(1s);
    EXPECT_FALSE(drawsTheButton()) << "the panel left the desktop";
    ASSERT_TRUE(window(textEditWindow)->minimized);
    ASSERT_TRUE(window(panelNumber)->minimized);
    const auto& dock = viewer().picture().dockEntries;
    const auto entry = std::ranges::find(dock, panelNumber, &sim::SimDockEntry::number);
    ASSERT_NE(entry, dock.end()) << "the Scene waits in the Dock";
    EXPECT_TRUE(std::ranges::any_of(dock, [](const sim::SimDockEntry& e) { return e.number == textEditWindow; }));
    screenshotOfTheScreen(QStringLiteral("live-minimised"));

    click(viewer().mapToGlobal(entry->frame.center().toPoint()));
    loop.runFor(2s);
    EXPECT_FALSE(session->panel()->isMiniaturized());
    EXPECT_FALSE(window(panelNumber)->minimized);
    EXPECT_TRUE(window(panelNumber)->onScreen);
    EXPECT_FALSE(window(textEditWindow)->minimized);
    EXPECT_TRUE(liesInItsPane(textEditWindow, textEditPID));
    EXPECT_TRUE(session->members().minimizedByGroup().empty());
    EXPECT_TRUE(viewer().picture().dockEntries.empty());
    EXPECT_TRUE(drawsTheButton()) << "the viewer draws the panel at its frame again";
    EXPECT_EQ(stateChanges.count, 0) << "the panel's own window changed its state";
    EXPECT_EQ(panel.windowState(), Qt::WindowNoState);
    EXPECT_TRUE(panel.testAttribute(Qt::WA_DontShowOnScreen));
    EXPECT_TRUE(!panel.windowHandle() || !panel.windowHandle()->isVisible()) << "the panel shows a window of its own";
}

TEST_F(ProgramLiveSession, ThePickerClosesWithEscapeOrCancelAndGivesWayToADragIn)
{
    // Held here too: the session lets its picker go when it closes it.
    std::shared_ptr<WorkspaceApplicationPicking> held;
    const auto openPicker = [&]() -> WorkspaceApplicationPicker* {
        click(globalOf(*session->surface()->addButton()));
        held = session->picker();
        auto* picker = dynamic_cast<WorkspaceApplicationPicker*>(held.get());
        return picker && picker->isVisible() ? picker : nullptr;
    };

    WorkspaceApplicationPicker* picker = openPicker();
    ASSERT_NE(picker, nullptr);
    QTest::keyClick(picker->searchField(), Qt::Key_Escape);
    EXPECT_FALSE(picker->isVisible()) << "Escape closes the picker";

    picker = openPicker();
    ASSERT_NE(picker, nullptr);
    ASSERT_NE(picker->cancelButton(), nullptr);
    click(DesktopPointer::centreOf(*picker->cancelButton()));
    EXPECT_FALSE(picker->isVisible()) << "Cancel closes the picker";

    // Safari's window dragged by its title bar into the Scene while the picker is open.
    picker = openPicker();
    ASSERT_NE(picker, nullptr);
    // Beside the picker, which stands over the middle of the Scene.
    const QPoint end = dragTitleBarOverTheRightEdge(safariWindow);
    EXPECT_FALSE(picker->isVisible()) << "the picker gives way to the drag-in";
    pointer->release(end);
    loop.runFor(3s);
    EXPECT_TRUE(paneOf(safariPID)) << "Safari joined the Scene";
}

// The picker's keys where the focus is: Return in the search field acts on the list's
// selection ("启动并加入"); a focused button takes Return and Space itself, so Cancel cancels.
struct PickerKeyCase {
    const char* name;
    bool onCancel;  // else in the search field
    Qt::Key key;
    bool launches;
};

void PrintTo(const PickerKeyCase& c, std::ostream* os)
{
    *os << c.name;
}

class PickerKeys : public ProgramLiveSession, public ::testing::WithParamInterface<PickerKeyCase> {};

TEST_P(PickerKeys, ActWhereTheFocusIs)
{
    const PickerKeyCase& c = GetParam();
    click(globalOf(*session->surface()->addButton()));
    const std::shared_ptr<WorkspaceApplicationPicking> held = session->picker();
    auto* picker = dynamic_cast<WorkspaceApplicationPicker*>(held.get());
    ASSERT_NE(picker, nullptr) << "the picker opened";
    QTabBar* tabs = picker->modeControl();
    click(tabs->mapToGlobal(tabs->tabRect(WorkspaceApplicationPicker::launchMode).center()));
    loop.runFor(1s);
    click(DesktopPointer::centreOf(*picker->searchField()));
    QTest::keyClicks(picker->searchField(), QStringLiteral("TextEdit"));
    loop.runFor(200ms);
    ASSERT_EQ(picker->launchRows().size(), 1u) << "the search found TextEdit, selected";
    QWidget& window = *picker->window();
    QWindow* handle = window.windowHandle();
    ASSERT_NE(handle, nullptr);
    if (c.onCancel) {
        for (int step = 0; step < 20 && window.focusWidget() != picker->cancelButton(); ++step)
            QTest::keyClick(handle, Qt::Key_Tab);
        ASSERT_EQ(window.focusWidget(), picker->cancelButton()) << "Tab reaches Cancel";
    } else {
        ASSERT_EQ(window.focusWidget(), picker->searchField());
    }

    QTest::keyClick(handle, c.key);
    loop.runFor(2s);

    EXPECT_FALSE(picker->isVisible());
    EXPECT_EQ(paneOf(textEditPID).has_value(), c.launches);
    EXPECT_FALSE(session->operation().launching());
}

INSTANTIATE_TEST_SUITE_P(ProgramLiveSession, PickerKeys,
                         ::testing::Values(PickerKeyCase{"ReturnInTheSearch", false, Qt::Key_Return, true},
                                           PickerKeyCase{"ReturnOnCancel", true, Qt::Key_Return, false},
                                           PickerKeyCase{"EnterOnCancel", true, Qt::Key_Enter, false},
                                           PickerKeyCase{"SpaceOnCancel", true, Qt::Key_Space, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgramLiveSession, LaunchAndAddOfARunningApplicationAddsItsWindowAtOnce)
{
    launchThroughThePicker(QStringLiteral("TextEdit"));
    loop.runFor(2s);
    ASSERT_TRUE(paneOf(textEditPID)) << "TextEdit's window joined the Scene";
    EXPECT_TRUE(liesInItsPane(textEditWindow, textEditPID));
    EXPECT_FALSE(session->operation().launching());
    EXPECT_FALSE(session->operation().busy());
}

// A running application whose only window has a fixed size: "Launch and Add" says at once why
// the window cannot join, instead of waiting for a window that will not come, and the picker's
// row of that window names the restriction that applies.
TEST_F(ProgramLiveSession, LaunchAndAddOfARunningApplicationWhoseWindowCannotJoinSaysWhyAtOnce)
{
    sim::SimDesktop& desktop = *program->desktop();
    desktop.installApplication(sim::SimInstalledApplication{
        .bundleIdentifier = QStringLiteral("com.apple.calculator"),
        .path = QStringLiteral("/Applications/Calculator.app"),
        .displayName = QStringLiteral("Calculator.app"),
        .processName = QStringLiteral("Calculator"),
        .windowsOnOpen = {},
        .windowDelay = {},
        .openFailure = std::nullopt,
        .backgroundOnly = false,
        .plainFile = false,
    });
    const sim::SimProcess calculator = desktop.launchProcess(sim::SimProcess{
        .pid = 0,
        .bundleIdentifier = QStringLiteral("com.apple.calculator"),
        .name = QStringLiteral("Calculator"),
        .launchDate = QDateTime(QDate(2026, 12, 14), QTime(8, 10), QTimeZone::utc()),
    });
    sim::SimWindow fixed;
    fixed.ownerPID = calculator.pid;
    fixed.bounds = WorkspaceRect{400, 200, 230, 320};
    fixed.spaces = window(textEditWindow)->spaces;
    fixed.title = QStringLiteral("Calculator");
    fixed.resizable = false;
    desktop.openWindow(fixed);
    const QString sizeFixed = L10n::text(L10n::message("此窗口大小固定，不能调整大小"));

    launchThroughThePicker(QStringLiteral("Calculator"));
    loop.runFor(1s);
    EXPECT_FALSE(session->operation().busy()) << "the launch is over";
    EXPECT_FALSE(session->operation().launching());
    EXPECT_FALSE(paneOf(calculator.pid));
    EXPECT_EQ(session->surface()->status()->text().toStdString(),
              L10n::text(L10n::message(QStringLiteral("Calculator"), " 的窗口不能加入场景：", sizeFixed)).toStdString());

    click(globalOf(*session->surface()->addButton()));
    auto* picker = dynamic_cast<WorkspaceApplicationPicker*>(session->picker().get());
    ASSERT_NE(picker, nullptr) << "the picker opened";
    loop.runFor(1s);
    const auto& rows = picker->windowRows();
    const auto row = std::ranges::find_if(
        rows, [&](const WorkspaceExistingWindowRow& r) { return r.window && r.window->id.pid == calculator.pid; });
    ASSERT_NE(row, rows.end());
    EXPECT_EQ(L10n::text(row->detail).toStdString(), sizeFixed.toStdString());
}

TEST_F(ProgramLiveSession, ThePanelResizesByItsCornerAndTheWindowsFollow)
{
    addTextEditThroughThePicker();
    ASSERT_TRUE(paneOf(textEditPID));
    const WorkspaceRect before = session->layout().frame;
    const std::uint32_t panelNumber = session->panel()->windowNumber();
    const auto& shown = viewer().picture().windows;
    const auto panel = std::ranges::find(shown, panelNumber, &sim::SimWindowPicture::number);
    ASSERT_NE(panel, shown.end());
    const QPoint corner = viewer().mapToGlobal((panel->frame.bottomRight() - QPointF(2, 2)).toPoint());
    const QPoint dropped = corner + QPoint(40, 20);

    pointer->press(corner);
    for (int step = 1; step <= 4; ++step) {
        pointer->moveTo(corner + (dropped - corner) * step / 4);
        loop.runFor(100ms);
    }
    pointer->release(dropped);
    loop.runFor(2s);

    const double scale = viewer().picture().transform.scale;
    const WorkspaceRect after = session->layout().frame;
    EXPECT_NEAR(after.width() - before.width(), 40 / scale, 2 / scale);
    EXPECT_NEAR(after.height() - before.height(), 20 / scale, 2 / scale);
    EXPECT_NEAR(after.maxY(), before.maxY(), 1) << "the top edge stays";
    EXPECT_NEAR(after.minX(), before.minX(), 1) << "the left edge stays";
    EXPECT_EQ(session->panel()->frame(), after);
    EXPECT_TRUE(liesInItsPane(textEditWindow, textEditPID));
    const WorkspaceRect textEdit = window(textEditWindow)->bounds;
    const std::optional<WorkspaceRect> area = session->accessibilityFrame(*paneOf(textEditPID), session->layout());
    ASSERT_TRUE(area);
    EXPECT_NEAR(textEdit.width(), area->width(), 1) << "the window took its larger pane";
}

TEST_F(ProgramLiveSession, AnIdleSessionPaintsNothing)
{
    addTextEditThroughThePicker();
    ASSERT_TRUE(paneOf(textEditPID));
    views::PaintCounter surface(*session->surface());
    // Frame by frame, as the viewer's screen shows them.
    const auto idle = [this] {
        for (int frame = 0; frame < 60; ++frame) {
            loop.runFor(16ms);
            QApplication::processEvents();
        }
    };
    idle();
    ASSERT_GT(surface.paints(), 0) << "fixture: the viewer shows the Scene";
    const int shown = surface.paints();
    idle();
    EXPECT_EQ(surface.paints(), shown) << "nothing changed, nothing is drawn";
}

// A quit while "Launch and Add" waits for an application that is slow to show up.
struct SlowLaunchCase {
    const char* name;
    std::chrono::seconds windowDelay;
    bool openNeverAnswers;
};

void PrintTo(const SlowLaunchCase& c, std::ostream* out)
{
    *out << c.name;
}

class QuitDuringALaunch : public ProgramLiveSession, public ::testing::WithParamInterface<SlowLaunchCase> {
protected:
    // TextEdit in the Scene, and the Scene waiting for the launch of an application to add.
    void startASlowLaunch()
    {
        addTextEditThroughThePicker();
        ASSERT_TRUE(paneOf(textEditPID));
        sim::SimWindow late;
        late.bounds = WorkspaceRect{200, 150, 500, 400};
        late.title = QStringLiteral("Late");
        program->desktop()->installApplication(sim::SimInstalledApplication{
            .bundleIdentifier = QStringLiteral("com.example.slow"),
            .path = QStringLiteral("/Applications/Slow.app"),
            .displayName = QStringLiteral("Slow.app"),
            .processName = QStringLiteral("Slow"),
            .windowsOnOpen = {late},
            .windowDelay = GetParam().windowDelay,
            .openFailure = std::nullopt,
            .openNeverAnswers = GetParam().openNeverAnswers,
            .backgroundOnly = false,
            .plainFile = false,
        });
        launchThroughThePicker(QStringLiteral("Slow"));
        loop.runFor(1s);
        ASSERT_TRUE(session->operation().launching()) << "the launch waits";
    }

    void expectEndedWithTheWindowsBack()
    {
        EXPECT_EQ(quits, 1) << "the quit went on";
        EXPECT_TRUE(session->members().empty());
        EXPECT_EQ(window(textEditWindow)->bounds, (WorkspaceRect{300, 200, 640, 480})) << "where the setup put it";
    }
};

TEST_P(QuitDuringALaunch, EndsTheProgramWithinItsBoundWithTheWindowsBack)
{
    ASSERT_NO_FATAL_FAILURE(startASlowLaunch());

    program->delegate()->terminate();
    loop.runFor(8s);

    expectEndedWithTheWindowsBack();
}

// SIGTERM (or SIGINT, SIGHUP) ends the program as Quit does, and the log says why.
TEST_P(QuitDuringALaunch, ASignalEndsTheProgramAsQuitDoes)
{
    ASSERT_NO_FATAL_FAILURE(startASlowLaunch());
    const LogCapture log;

    program->quitOnSignal(SIGTERM);
    program->quitOnSignal(SIGTERM);  // a second one joins the first
    loop.runFor(8s);

    expectEndedWithTheWindowsBack();
    EXPECT_EQ(log.texts(lcStatusItem()).filter(QStringLiteral("event=quit reason=signal signal=SIGTERM")).size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Applications, QuitDuringALaunch,
                         ::testing::Values(SlowLaunchCase{"WhoseWindowComesLate", 60s, false},
                                           SlowLaunchCase{"WhoseOpenNeverAnswers", 0s, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
