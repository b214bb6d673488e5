#include "ProgramLiveSession.h"

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;

TEST_F(ProgramLiveSession, ASceneIsBuiltDraggedIntoAndClosedWithTheMouse)
{
    // The empty Scene.
    ASSERT_TRUE(session->panel()->isVisible());
    EXPECT_TRUE(session->attachments.empty());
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
    ASSERT_TRUE(session->preview) << "the panel previews the new pane";
    EXPECT_EQ(session->previewPane, session->externalPane);
    screenshotOfTheScreen(QStringLiteral("live-drag-in-preview"));
    pointer->release(end);
    loop.runFor(3s);
    ASSERT_TRUE(paneOf(safariPID)) << "Safari joined the Scene";
    EXPECT_NE(paneOf(safariPID), textEditPane);
    EXPECT_TRUE(liesInItsPane(safariWindow, safariPID));
    EXPECT_TRUE(liesInItsPane(textEditWindow, textEditPID));
    EXPECT_FALSE(session->preview);
    EXPECT_NE(window(safariWindow)->bounds, safariBefore);
    screenshotOfTheScreen(QStringLiteral("live-two-windows"));

    // The Scene dragged by its title strip: its windows follow on release.
    const WorkspaceRect sceneBefore = session->layout.frame;
    const QPoint grip = globalOfLayoutPoint({sceneBefore.width() - 380, sceneBefore.height() - 12});
    // Right and a little down: the Scene stays on its screen.
    const QPoint dropped = grip + QPoint(60, 10);
    pointer->press(grip);
    loop.runFor(1s);
    ASSERT_TRUE(session->snapshotDrag) << "a Scene holding windows moves as a picture";
    for (int step = 1; step <= 4; ++step) {
        pointer->moveTo(grip + (dropped - grip) * step / 4);
        loop.runFor(100ms);
    }
    screenshotOfTheScreen(QStringLiteral("live-scene-drag"));
    pointer->release(dropped);
    loop.runFor(3s);
    EXPECT_FALSE(session->snapshotDrag);
    const WorkspacePoint moved = viewer().fromQt(dropped);
    const WorkspacePoint from = viewer().fromQt(grip);
    EXPECT_NEAR(session->layout.frame.minX() - sceneBefore.minX(), moved.x - from.x, 2);
    EXPECT_NEAR(session->layout.frame.minY() - sceneBefore.minY(), moved.y - from.y, 2);
    EXPECT_GT(std::abs(session->layout.frame.minX() - sceneBefore.minX()), 50) << "the Scene moved";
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
    QMessageBox* alert = session->closeAlert();
    ASSERT_NE(alert, nullptr) << "the close asks first";
    const QString keepText = L10n::text(L10n::message("保留窗口"));
    const QList<QAbstractButton*> buttons = alert->buttons();
    const auto keep = std::ranges::find_if(buttons, [&](const QAbstractButton* b) { return b->text() == keepText; });
    ASSERT_NE(keep, buttons.end());
    screenshotOfTheScreen(QStringLiteral("live-close-alert"));
    click(DesktopPointer::centreOf(**keep));
    loop.runFor(2s);
    EXPECT_TRUE(session->attachments.empty());
    EXPECT_EQ(window(safariWindow)->bounds, safariInScene);
    EXPECT_FALSE(session->hasTimer());
    EXPECT_FALSE(session->hasGlobalMonitor());
    EXPECT_FALSE(session->hasLocalMonitor());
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
    EXPECT_TRUE(session->attachments.empty());
}

TEST_F(ProgramLiveSession, AMinimisedSceneComesBackFromTheDock)
{
    addTextEditThroughThePicker();
    ASSERT_TRUE(paneOf(textEditPID));
    const std::uint32_t panelNumber = session->panel()->windowNumber();

    click(globalOf(*session->panel()->miniaturizeButton()));
    loop.runFor(1s);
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
    EXPECT_TRUE(session->minimizedByGroup.empty());
    EXPECT_TRUE(viewer().picture().dockEntries.empty());
}

TEST_F(ProgramLiveSession, ThePickerClosesWithEscapeOrCancelAndGivesWayToADragIn)
{
    // Held here too: the session lets its picker go when it closes it.
    std::shared_ptr<WorkspaceApplicationPicking> held;
    const auto openPicker = [&]() -> WorkspaceApplicationPicker* {
        click(globalOf(*session->surface()->addButton()));
        held = session->picker;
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

TEST_F(ProgramLiveSession, LaunchAndAddOfARunningApplicationAddsItsWindowAtOnce)
{
    launchThroughThePicker(QStringLiteral("TextEdit"));
    loop.runFor(2s);
    ASSERT_TRUE(paneOf(textEditPID)) << "TextEdit's window joined the Scene";
    EXPECT_TRUE(liesInItsPane(textEditWindow, textEditPID));
    EXPECT_FALSE(session->launchTask);
    EXPECT_FALSE(session->busy);
}

TEST_F(ProgramLiveSession, ThePanelResizesByItsCornerAndTheWindowsFollow)
{
    addTextEditThroughThePicker();
    ASSERT_TRUE(paneOf(textEditPID));
    const WorkspaceRect before = session->layout.frame;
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
    const WorkspaceRect after = session->layout.frame;
    EXPECT_NEAR(after.width() - before.width(), 40 / scale, 2 / scale);
    EXPECT_NEAR(after.height() - before.height(), 20 / scale, 2 / scale);
    EXPECT_NEAR(after.maxY(), before.maxY(), 1) << "the top edge stays";
    EXPECT_NEAR(after.minX(), before.minX(), 1) << "the left edge stays";
    EXPECT_EQ(session->panel()->frame(), after);
    EXPECT_TRUE(liesInItsPane(textEditWindow, textEditPID));
    const WorkspaceRect textEdit = window(textEditWindow)->bounds;
    const std::optional<WorkspaceRect> area = session->accessibilityFrame(*paneOf(textEditPID), session->layout);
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

class QuitDuringALaunch : public ProgramLiveSession, public ::testing::WithParamInterface<SlowLaunchCase> {};

TEST_P(QuitDuringALaunch, EndsTheProgramWithinItsBoundWithTheWindowsBack)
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
    ASSERT_TRUE(session->launchTask) << "the launch waits";

    program->delegate()->terminate();
    loop.runFor(8s);

    EXPECT_EQ(quits, 1) << "the quit went on";
    EXPECT_TRUE(session->attachments.empty());
    EXPECT_EQ(window(textEditWindow)->bounds, (WorkspaceRect{300, 200, 640, 480})) << "where the setup put it";
}

INSTANTIATE_TEST_SUITE_P(Applications, QuitDuringALaunch,
                         ::testing::Values(SlowLaunchCase{"WhoseWindowComesLate", 60s, false},
                                           SlowLaunchCase{"WhoseOpenNeverAnswers", 0s, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
