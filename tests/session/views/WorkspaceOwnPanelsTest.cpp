/*
 * Runs a panel and its surface as windows of a simulated desktop that one Qt widget, the viewer,
 * draws and passes input to. Mouse and key events go to the viewer at points mapped from the
 * desktop, and the outcome is read from the desktop's windows, the viewer's picture or the
 * surface's callbacks. Time is virtual, so a change to windows is followed by settle() before the
 * picture is read. Panel frames are given with y up from the primary display's bottom, while the
 * desktop's windows have y down.
 */
#include "foundation/VirtualLoop.h"
#include "model/WorkspaceNode.h"
#include "platform/ScreenCapture.h"
#include "platform/sim/SimCaptureFrame.h"
#include "platform/sim/SimScreenCapture.h"
#include "platform/sim/testing/SimDesktopHarness.h"
#include "platform/sim/testing/SimFlatFramePainter.h"
#include "platform/sim/views/SimDesktopViewer.h"
#include "session/views/WorkspacePanel.h"
#include "session/views/WorkspaceShieldPanel.h"
#include "session/views/WorkspaceSurface.h"
#include "views/testing/ViewTest.h"
#include "views/theme/SorvanFocusRing.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <ranges>

namespace sorvan {
namespace {

using namespace std::chrono_literals;

// The ids of the split's two panes. The fixture lists this one as occupied and gives it a native
// frame.
const QUuid left{QStringLiteral("00000000-0000-0000-0000-0000000000c1")};
// Never listed as occupied, so this half of the panel has no hole and shows the empty pane's
// ground.
const QUuid right{QStringLiteral("00000000-0000-0000-0000-0000000000c2")};

// The viewer over the two-display desktop (the primary 1440 × 900) with a Notes window, and a
// Scene panel at (100, 100, 1000, 600) in screen points whose left pane holds that window:
// the pane's window area is the window's frame, (110, 286, 484, 504) with y down.
class OwnPanelsTest : public views::ViewTest {
protected:
    OwnPanelsTest()
    {
        // The desktop takes the loop's clock before any application starts, so its time moves with
        // the virtual loop and not with real time.
        sim.useClock(loop.clock());
        sorvan = sim.launchApp(QStringLiteral("com.sorvan.app"));
        notes = sim.launchApp(QStringLiteral("com.example.notes"));
        window = sim.openWindow(notes, {110, 286, 484, 504});
        viewer = std::make_shared<sim::SimDesktopViewer>(sim.sharedDesktop(), loop.executor(), loop.clock());
        // Set before the panel is made, because windows the viewer opens for panels are to belong
        // to this process; the tests compare their owner with sorvan.pid.
        viewer->setOwnProcessIdentifier(sorvan.pid);
        // Both displays at once: the shields cover them both.
        viewer->showDisplay(std::nullopt);
        // The two displays together span 1440 + 1920 = 3360 points, so in 1440 pixels they are
        // drawn at less than half size.
        viewer->resize(1440, 540);
        show(*viewer, views::Appearance::light);

        panel = std::make_unique<WorkspacePanel>(viewer, WorkspacePanel::Style::titled, viewer);
        surface = new WorkspaceSurface(clock, nullptr);
        panel->setContentView(surface);
        surface->geometry.frame = {100, 100, 1000, 600};
        surface->geometry.root = WorkspaceNode::split(QUuid::createUuid(), WorkspaceAxis::columns, 0.5,
                                                      WorkspaceNode::pane(left), WorkspaceNode::pane(right));
        surface->occupiedPaneIDs = {left};
        // In the panel's own points with y up: the left edge is 100 + 10 = 110, and the bottom
        // lies 10 above the panel's bottom, which is 800 with y down. The top is then 800 - 10 -
        // 504 = 286, exactly where the Notes window was opened.
        surface->nativeFrames[left] = {10, 10, 484, 504};
        panel->setFrame(surface->geometry.frame);
        // One above the normal level 0, so the panel floats over the Notes window from the start.
        panel->setLevel(1);
        panel->orderFront();
        // Comes after the tree, the occupied panes, the native frames and the panel's frame, since
        // the layout is worked out from them.
        surface->layoutPanes();
        settle();
    }

    // The viewer's next frame.
    void settle()
    {
        // The virtual loop runs first, so that work it has scheduled for the viewer is done before
        // Qt handles the events that work has posted.
        loop.runFor(50ms);
        QApplication::processEvents();
    }
    // Where a desktop point (y down) lies in the viewer.
    QPoint inViewer(WorkspacePoint point) const
    {
        // Uses the transform of the viewer's current picture and rounds to a whole pixel. A pixel
        // covers more than two desktop points here, so a test should aim several points inside its
        // target.
        return viewer->picture().transform.toView(point).toPoint();
    }
    // The window numbers in the order the picture holds them, with the frontmost last. A window
    // that is ordered out or minimised is missing from the list, which is how the tests see that
    // it has gone.
    std::vector<std::uint32_t> backToFront() const
    {
        std::vector<std::uint32_t> numbers;
        for (const sim::SimWindowPicture& shown : viewer->picture().windows)
            numbers.push_back(shown.number);
        return numbers;
    }

    // Declared first and so destroyed last: the clock, the desktop and the viewer below all use
    // it.
    VirtualLoop loop;
    // An aliasing pointer with an empty owner: it points at the loop's clock but never deletes it,
    // and is valid just as long as the loop lives.
    std::shared_ptr<Clock> clock{std::shared_ptr<Clock>(), &loop.clock()};
    sim::SimDesktopHarness sim{sim::SimDesktopHarness::twoDisplaysWithMenuBar()};
    sim::SimProcess sorvan;
    sim::SimProcess notes;
    sim::SimWindow window;
    std::shared_ptr<sim::SimDesktopViewer> viewer;
    // Declared after the viewer, so the panel is destroyed while the fixture still holds the
    // viewer it lives in.
    std::unique_ptr<WorkspacePanel> panel;
    // Made without a parent and handed to the panel as its content view; the fixture uses it
    // through this plain pointer and never deletes it.
    WorkspaceSurface* surface = nullptr;
};

TEST_F(OwnPanelsTest, ThePanelIsAWindowOfSorvanAboveTheOthersWithItsFrame)
{
    ASSERT_NE(panel->windowNumber(), 0U);
    const std::optional<sim::SimWindow> own = sim.desktop().window(panel->windowNumber());
    ASSERT_TRUE(own);
    EXPECT_EQ(own->ownerPID, sorvan.pid);
    EXPECT_EQ(own->layer, 1);
    // The same frame with y down: the primary display is 900 high, so the panel's top is 900 - 100
    // - 600 = 200.
    EXPECT_EQ(own->bounds, WorkspaceRect(100, 200, 1000, 600));
    EXPECT_TRUE(own->onScreen);

    // A window opened later stays below the panel's level.
    const sim::SimWindow later = sim.openWindow(notes, {300, 300, 200, 200});
    settle();
    const std::vector<std::uint32_t> stacked = backToFront();
    EXPECT_EQ(stacked.back(), panel->windowNumber());
    // Makes sure the later window is drawn at all; otherwise the panel being last would say
    // nothing about the two.
    EXPECT_NE(std::ranges::find(stacked, later.number), stacked.end());

    panel->orderOut();
    settle();
    const std::vector<std::uint32_t> withoutPanel = backToFront();
    EXPECT_EQ(std::ranges::find(withoutPanel, panel->windowNumber()), withoutPanel.end());
}

// While the panel floats above the normal level, another application brings a window to the
// front and takes the focus: lowered, the panel goes back where it stood, behind that window
// but in front of the Scene's; raised again, it comes in front of everything.
TEST_F(OwnPanelsTest, ALoweredPanelGoesBackBehindWhatCameForwardMeanwhile)
{
    const sim::SimProcess finder = sim.launchApp(QStringLiteral("com.apple.finder"));
    const sim::SimWindow documents = sim.openWindow(finder, {300, 300, 400, 300});
    // The window goes to the front of its own level, so the panel at level 1 still covers it until
    // it is lowered.
    sim.desktop().orderWindowFront(documents.number);
    sim.desktop().setFrontmostApplication(finder.pid);

    panel->setLevel(0);
    settle();
    std::vector<std::uint32_t> stacked = backToFront();
    // The place in the list, where a larger one is further forward. The list is captured by
    // reference, so the lambda follows a later reassignment.
    const auto at = [&](std::uint32_t number) { return std::ranges::find(stacked, number) - stacked.begin(); };
    EXPECT_EQ(stacked.back(), documents.number) << "the window brought forward covers the panel";
    EXPECT_GT(at(panel->windowNumber()), at(window.number)) << "the Scene's window stays behind the panel";

    sim.desktop().setFrontmostApplication(sorvan.pid);
    panel->setLevel(1);
    settle();
    stacked = backToFront();
    EXPECT_EQ(stacked.back(), panel->windowNumber());
}

TEST_F(OwnPanelsTest, TheMinimiseButtonTakesAClickAndAMinimisedPanelLeavesTheDesktop)
{
    int clicks = 0;
    QObject::connect(panel->miniaturizeButton(), &QAbstractButton::clicked, [&] { ++clicks; });
    int comebacks = 0;
    // Counts the returns the panel itself reports. A direct call of deminiaturize() must add none,
    // as the caller knows of it already.
    panel->onDeminiaturize = [&] { ++comebacks; };
    // The second title-bar button, 44 pt right of the panel's left edge and 24 pt below its top.
    const QPoint minimise = inViewer({144, 224});
    // The click goes to the viewer's window, not to the button, so the viewer has to find the
    // panel and the button under that point.
    QTest::mouseClick(viewer->windowHandle(), Qt::LeftButton, Qt::NoModifier, minimise);
    EXPECT_EQ(clicks, 1);

    panel->miniaturize();
    settle();
    EXPECT_TRUE(panel->isMiniaturized());
    const std::vector<std::uint32_t> minimised = backToFront();
    EXPECT_EQ(std::ranges::find(minimised, panel->windowNumber()), minimised.end());

    panel->deminiaturize();
    settle();
    EXPECT_FALSE(panel->isMiniaturized());
    EXPECT_EQ(backToFront().back(), panel->windowNumber());
    EXPECT_EQ(comebacks, 0) << "the owner brought it back itself";
}

TEST_F(OwnPanelsTest, TheHoleShowsTheWindowBehindInTheViewersPicture)
{
    const QImage picture = viewer->grab().toImage();
    saveScreenshot(picture, QStringLiteral("panel-over-window"));
    // The expected colour is asked of the simulator by process, so the test does not depend on the
    // value it picks for Notes.
    const QColor windowColour = QColor::fromRgb(sim::simApplicationColour(notes));
    // The point (300, 600) lies in the window's frame, which spans x 110 to 594 and y 286 to 790,
    // so the panel must leave it undrawn for the colour to show.
    EXPECT_EQ(picture.pixelColor(inViewer({300, 600})), windowColour) << "through the hole";
    // The point lies in the right half of the panel, which spans x 100 to 1100. Lightness runs
    // from 0 to 255, and a lower bound leaves room for changes to the theme's exact shade.
    EXPECT_GT(picture.pixelColor(inViewer({800, 600})).lightness(), 230) << "the empty pane's light ground";
}

TEST_F(OwnPanelsTest, AClickInAHoleReachesTheWindowsTitleBarWhileThePanelLetsItThrough)
{
    // Just inside the hole's top, on the window's title bar.
    const QPoint titleBar = inViewer({300, 295});
    // The drag goes 40 points right and 20 down, far enough to remain a real move after the
    // scaling.
    const QPoint further = inViewer({340, 315});

    QTest::mousePress(viewer->windowHandle(), Qt::LeftButton, Qt::NoModifier, titleBar);
    QTest::mouseMove(viewer->windowHandle(), further);
    QTest::mouseRelease(viewer->windowHandle(), Qt::LeftButton, Qt::NoModifier, further);
    // The fixture's copy keeps the bounds from when the window was opened, while the desktop is
    // asked for the present ones.
    EXPECT_EQ(sim.desktop().window(window.number)->bounds, window.bounds) << "the panel took the press";

    // The same gesture is repeated with this one setting changed, so the different outcome can
    // come from nothing else.
    panel->setIgnoresMouseEvents(true);
    QTest::mousePress(viewer->windowHandle(), Qt::LeftButton, Qt::NoModifier, titleBar);
    QTest::mouseMove(viewer->windowHandle(), further);
    QTest::mouseRelease(viewer->windowHandle(), Qt::LeftButton, Qt::NoModifier, further);
    // Checks for a change and not for an exact distance, because both ends of the drag were
    // rounded to viewer pixels.
    EXPECT_NE(sim.desktop().window(window.number)->bounds, window.bounds) << "the window was dragged";
}

TEST_F(OwnPanelsTest, APressOnThePanelReachesItsSurfaceAtItsOwnPoints)
{
    std::vector<WorkspaceDrag> drags;
    surface->onDrag = [&](const WorkspaceDrag& kind, WorkspaceDragPhase phase, const WorkspacePoint&, double) {
        // Only the starts are kept, so one press must give one entry, whatever further phases the
        // release reports.
        if (phase == WorkspaceDragPhase::began)
            drags.push_back(kind);
    };
    // The title strip of the panel, 20 pt below its top edge (y 200 with y down).
    const QPoint strip = inViewer({600, 220});
    QTest::mousePress(viewer->windowHandle(), Qt::LeftButton, Qt::NoModifier, strip);
    QTest::mouseRelease(viewer->windowHandle(), Qt::LeftButton, Qt::NoModifier, strip);
    EXPECT_EQ(drags, std::vector<WorkspaceDrag>{WorkspaceDrag::move()});
}

// A click on the panel's title strip gives it the keys; Tab then rings its controls one by one,
// and Return or Space acts on the one with the ring. Another window clicked takes the keys and
// the ring with them.
TEST_F(OwnPanelsTest, TabRingsThePanelsControlsAndReturnOrSpaceActsOnTheRingedOne)
{
    viewer->activateWindow();
    QApplication::processEvents();
    // Without an active window the keys and the ring could not be judged, so the test stops here.
    ASSERT_TRUE(viewer->isActiveWindow());
    int adds = 0;
    int menus = 0;
    surface->onAdd = [&] { ++adds; };
    surface->onWorkspaceMenu = [&] { ++menus; };
    // Keys go straight to the viewer and not to the widget with Qt's focus, so the viewer must
    // pass them to the panel that has the keys. Both halves are sent because a Qt button pressed
    // with Space clicks at the release.
    const auto key = [&](int code) {
        QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier);
        QApplication::sendEvent(viewer.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, code, Qt::NoModifier);
        QApplication::sendEvent(viewer.get(), &release);
    };
    const auto* ring = panel->findChild<SorvanFocusRing*>();
    ASSERT_NE(ring, nullptr);

    // The title strip, left of "Add App".
    const QPoint strip = inViewer({600, 220});
    QTest::mousePress(viewer->windowHandle(), Qt::LeftButton, Qt::NoModifier, strip);
    QTest::mouseRelease(viewer->windowHandle(), Qt::LeftButton, Qt::NoModifier, strip);
    EXPECT_EQ(ring->target(), nullptr) << "a click rings nothing";

    key(Qt::Key_Tab);
    EXPECT_EQ(ring->target(), surface->addButton());
    // Checked before the line below uses it.
    ASSERT_NE(ring->ring(), nullptr);
    EXPECT_TRUE(ring->ring()->isVisible());
    key(Qt::Key_Return);
    EXPECT_EQ(adds, 1) << "Return on \"Add App\"";
    key(Qt::Key_Tab);
    EXPECT_EQ(ring->target(), surface->moreButton());
    key(Qt::Key_Space);
    EXPECT_EQ(menus, 1) << "Space on the Scene menu";
    key(Qt::Key_Tab);
    EXPECT_EQ(ring->target(), surface->paneMenus().at(left)) << "then the panes' controls";
    screenshot(*viewer, QStringLiteral("panel-ring"));

    // Notes' window, right of the panel.
    const QPoint notesBody = inViewer({1300, 500});
    // Brings the window out from behind the panel, whose right edge is at 100 + 1000 = 1100. It
    // now spans x 1150 to 1400 and y 300 to 700, so the point (1300, 500) is on its body and off
    // the panel.
    sim.desktop().setWindowBounds(window.number, {1150, 300, 250, 400});
    settle();
    QTest::mousePress(viewer->windowHandle(), Qt::LeftButton, Qt::NoModifier, notesBody);
    QTest::mouseRelease(viewer->windowHandle(), Qt::LeftButton, Qt::NoModifier, notesBody);
    EXPECT_EQ(ring->target(), nullptr) << "Notes took the keys";
    EXPECT_FALSE(ring->ring()->isVisible());
    // With the keys gone to Notes, Return must not reach "Add App" again: the count stays at the 1
    // from before.
    key(Qt::Key_Return);
    EXPECT_EQ(adds, 1);
}

TEST_F(OwnPanelsTest, ThePanelIsListedInTheShareableContent)
{
    // The capture reads the same shared desktop as the viewer, so the panel has to be listed there
    // as a window like those of other applications.
    sim::SimScreenCapture capture(sim.sharedDesktop(), loop.executor(), loop.clock(),
                                  std::make_shared<sim::SimFlatFramePainter>());
    std::optional<platform::ScreenCaptureReply<platform::ShareableContent>> reply;
    capture.getShareableContent(false, false,
                                [&](platform::ScreenCaptureReply<platform::ShareableContent> r) { reply = std::move(r); });
    // The reply comes through the loop's executor, so it is empty until the loop has run.
    loop.runFor(1ms);
    ASSERT_TRUE(reply && std::holds_alternative<platform::ShareableContent>(*reply));
    const auto& windows = std::get<platform::ShareableContent>(*reply).windows;
    const auto listed = std::ranges::find(windows, panel->windowNumber(), &platform::ShareableWindow::windowID);
    ASSERT_NE(listed, windows.end());
    ASSERT_TRUE(listed->owningApplication);
    EXPECT_EQ(listed->owningApplication->processID, sorvan.pid);
    EXPECT_EQ(listed->windowLayer, 1);
}

TEST_F(OwnPanelsTest, ShieldsCoverBothDisplaysBelowTheLiftedPanel)
{
    WorkspaceShieldPanels factory(viewer, viewer);
    std::vector<std::unique_ptr<WorkspaceShield>> shields;
    // The displays in screen points: the primary, and the second beside it, top-aligned.
    for (const WorkspaceRect& display : {WorkspaceRect(0, 0, 1440, 900), WorkspaceRect(1440, -180, 1920, 1080)}) {
        // Four pixels of one opaque colour, so stretching the picture over a display leaves that
        // colour unchanged wherever the test samples it.
        shields.push_back(factory.makeShield(display, platform::ScreenCaptureImage(2, 2, std::vector<std::uint32_t>(4, 0xFF336699u))));
        shields.back()->orderIn();
    }
    // One above the layer 3 that the shields are found to have below.
    panel->setLevel(4);
    settle();

    std::vector<WorkspaceRect> covered;
    for (const auto& shield : shields) {
        // The factory hands out the plain shield interface. The cast is right because this factory
        // makes WorkspaceShieldPanel objects; another factory's shields could not be cast so.
        const auto& shieldPanel = static_cast<WorkspaceShieldPanel&>(*shield).panel();
        const std::optional<sim::SimWindow> own = sim.desktop().window(shieldPanel.windowNumber());
        ASSERT_TRUE(own);
        EXPECT_EQ(own->layer, 3);
        covered.push_back(own->bounds);
    }
    // The second display's frame turned to y down: 900 - (-180) - 1080 = 0, so both tops are at 0.
    EXPECT_EQ(covered, (std::vector<WorkspaceRect>{{0, 0, 1440, 900}, {1440, 0, 1920, 1080}}));
    EXPECT_EQ(backToFront().back(), panel->windowNumber()) << "the panel stays above its shields";
    const QImage picture = viewer->grab().toImage();
    saveScreenshot(picture, QStringLiteral("shields"));
    // This point is right of the panel's edge at 1100, so nothing but the shield covers it.
    EXPECT_EQ(picture.pixelColor(inViewer({1300, 800})), QColor(0x33, 0x66, 0x99)) << "the shield's picture";
    EXPECT_EQ(picture.pixelColor(inViewer({2400, 500})), QColor(0x33, 0x66, 0x99)) << "on the second display too";

    // The shields are ordered out but stay alive, so their window numbers can still be looked up
    // in the list.
    for (const auto& shield : shields)
        shield->orderOut();
    settle();
    const std::vector<std::uint32_t> stacked = backToFront();
    for (const auto& shield : shields) {
        const std::uint32_t number = static_cast<WorkspaceShieldPanel&>(*shield).panel().windowNumber();
        EXPECT_EQ(std::ranges::find(stacked, number), stacked.end());
    }
}

} // namespace
} // namespace sorvan
