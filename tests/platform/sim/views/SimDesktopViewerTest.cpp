/*
 * Drives the desktop viewer widget with made-up mouse events and checks both what it draws and
 * what it does to the simulated desktop. Input goes from a view point through the viewer to the
 * desktop, whose state changes at once; the viewer's picture of a desktop change follows on a
 * later frame. That frame comes only when a test runs the virtual loop, so tests run it before
 * they read the picture, or leave it alone to work with an outdated one. Expected positions are
 * worked out by hand from the fixture's fixed scale and margins.
 */
#include "platform/sim/views/SimDesktopViewer.h"

#include "foundation/VirtualLoop.h"
#include "platform/sim/testing/SimDesktopHarness.h"
#include "views/testing/ViewTest.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace sorvan::sim {
namespace {

using namespace std::chrono_literals;
using platform::MouseEvent;
using platform::MouseEventType;

// The two-display desktop in a view of 1704 × 564, scaled by a half with 12 pixels around:
// a desktop point (x, y) shows at (12 + x/2, 12 + y/2). Notes has a window on Space 1 of the
// primary display.
class SimDesktopViewerTest : public views::ViewTest {
protected:
    // The desktop is filled before the viewer exists, so the viewer's first picture already has
    // the window and no frame is pending from this setup.
    SimDesktopViewerTest()
        : harness(SimDesktopHarness::twoDisplaysWithMenuBar())
    {
        notes = harness.launchApp(QStringLiteral("com.example.notes"));
        window = harness.openWindow(notes, {100, 125, 400, 300});
        harness.desktop().setFrontmostApplication(notes.pid);
    }

    void SetUp() override
    {
        // The viewer gets the virtual loop's executor and clock, so its frames wait for the test
        // and not for real time. It is an optional because it is built here, after the constructor
        // has prepared the desktop.
        viewer.emplace(harness.desktop().shared_from_this(), loop.executor(), loop.clock());
        show(*viewer, views::Appearance::light);
        // A new viewer shows the primary display alone; no value asks for all displays, which the
        // coordinates in these tests rely on.
        viewer->showDisplay(std::nullopt);
        viewer->resize(1704, 564);
    }

    // Delivers the event synchronously, so its direct effects can be checked right after. The
    // button is the one that caused the event, while buttons holds those down once it has
    // happened: none after a release.
    void send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, at, viewer->mapToGlobal(at), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(&*viewer, &event);
    }
    void press(QPointF at, Qt::MouseButton button = Qt::LeftButton)
    {
        send(QEvent::MouseButtonPress, at, button, button);
    }
    // Qt reports moves with no causing button, so the held left button is all that tells a drag
    // from a hover.
    void dragTo(QPointF at) { send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void hover(QPointF at) { send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton); }
    void release(QPointF at) { send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton); }

    // Reads the last picture, back to front, so the frontmost window's number comes last. After a
    // change to the desktop it is out of date until the loop has run.
    std::vector<std::uint32_t> windowsShown() const
    {
        std::vector<std::uint32_t> numbers;
        for (const SimWindowPicture& w : viewer->picture().windows)
            numbers.push_back(w.number);
        return numbers;
    }

    VirtualLoop loop;
    SimDesktopHarness harness;
    SimProcess notes;
    SimWindow window;
    // Declared last so that it is destroyed first, while the loop and the desktop it uses still
    // exist.
    std::optional<SimDesktopViewer> viewer;
};

TEST_F(SimDesktopViewerTest, RedrawsAFrameAfterAChange)
{
    const int before = viewer->pictureCount();
    harness.desktop().setWindowMinimized(window.number, true);

    // Stops 1 ms short of the frame, so the next millisecond is the one that must bring the
    // picture.
    loop.runFor(SimDesktopViewer::frameInterval - 1ms);
    EXPECT_EQ(viewer->pictureCount(), before) << "not before the frame";
    loop.runFor(1ms);
    EXPECT_EQ(viewer->pictureCount(), before + 1);
    EXPECT_TRUE(windowsShown().empty());
}

TEST_F(SimDesktopViewerTest, DrawsAtMostOncePerFrameHoweverQuickTheChanges)
{
    int before = viewer->pictureCount();
    // The virtual clock stands still during this loop, so all 1000 changes fall into one frame.
    for (int i = 0; i < 1000; ++i)
        harness.desktop().setWindowBounds(window.number, {static_cast<double>(i), 125, 400, 300});
    loop.runUntilIdle();
    EXPECT_EQ(viewer->pictureCount(), before + 1) << "a burst at one moment";

    before = viewer->pictureCount();
    const auto start = loop.clock().elapsed();
    // Here time passes between the changes: 1000 steps of 100 µs spread them over 100 ms and so
    // over several possible frames.
    for (int i = 0; i < 1000; ++i) {
        harness.desktop().setWindowBounds(window.number, {static_cast<double>(i), 125, 400, 300});
        loop.runFor(100us);
    }
    loop.runUntilIdle();
    // Time is read after the loop has gone idle, so a last frame that came late counts too. The
    // added one covers the frame at the start of the span.
    const auto frames = (loop.clock().elapsed() - start) / SimDesktopViewer::frameInterval + 1;
    EXPECT_GE(viewer->pictureCount() - before, 1);
    EXPECT_LE(viewer->pictureCount() - before, frames) << "over " << frames << " frames";
    // The last change sets x to 999, which shows at 12 + 499.5 = 511.5. A limiter that dropped the
    // final change would leave an earlier position here.
    EXPECT_EQ(viewer->picture().windows.front().frame.left(), 12 + 999 / 2.0) << "the last change shows";
}

// In the program, actors change the desktop on their own thread.
TEST_F(SimDesktopViewerTest, ShowsAChangeMadeOnAnotherThread)
{
    // The thread is joined before the loop runs, so the change is complete by then and the picture
    // is drawn from the test's own thread.
    std::thread actor([&] { harness.desktop().setWindowSpaces(window.number, {2}); });
    actor.join();
    loop.runUntilIdle();
    EXPECT_TRUE(windowsShown().empty());
}

TEST_F(SimDesktopViewerTest, SwitchesTheSpaceWhoseTabIsClicked)
{
    // A copy, because the picture it comes from can be replaced while the click is handled.
    const SimSpaceTab second = viewer->picture().displays[0].tabs[1];
    press(second.frame.center());
    release(second.frame.center());

    // The desktop has switched before the loop runs; only the picture has to wait for its frame.
    EXPECT_EQ(harness.desktop().display(1)->currentSpace, 2u);
    loop.runUntilIdle();
    EXPECT_TRUE(windowsShown().empty()) << "Notes stayed on Space 1";
    EXPECT_TRUE(viewer->picture().displays[0].tabs[1].current);
}

TEST_F(SimDesktopViewerTest, MovesAWindowDraggedByItsTitleBar)
{
    // The title bar is 14 pixels high from y 74.5.
    press({162, 80});
    dragTo({187, 90});
    // The drag covers (50, 20) pixels in two steps, which is (100, 40) points at half scale: the
    // origin goes from (100, 125) to (200, 165).
    dragTo({212, 100});
    release({212, 100});
    // A move after the release must not carry the window along any further.
    hover({300, 200});

    EXPECT_EQ(harness.desktop().window(window.number)->bounds, (WorkspaceRect{200, 165, 400, 300}));
}

TEST_F(SimDesktopViewerTest, ShowsOneDisplayAtATimeAsItsSwitcherChooses)
{
    // A second viewer on the same desktop, left as constructed, because the fixture has already
    // switched its own to all displays.
    SimDesktopViewer fresh(harness.desktop().shared_from_this(), loop.executor(), loop.clock());
    show(fresh, views::Appearance::light);
    fresh.resize(fresh.sizeHint());
    ASSERT_EQ(fresh.picture().displays.size(), 1u) << "one display at first";
    EXPECT_EQ(fresh.picture().displays.front().id, 1u) << "the primary one";
    EXPECT_DOUBLE_EQ(fresh.picture().transform.scale, 1) << "at its own size";

    // Display 0 stands for the tab that shows all displays. A failed assertion in here leaves only
    // the lambda, and the test goes on.
    const auto clickTab = [&](std::uint32_t display) {
        const auto& tabs = viewer->picture().displayTabs;
        const auto tab = std::ranges::find(tabs, display, &SimDisplayTab::display);
        ASSERT_NE(tab, tabs.end());
        // The point is taken before the press, since a click that changes the view replaces the
        // tabs the iterator points into.
        const QPointF at = tab->frame.center();
        press(at);
        release(at);
    };
    // A tab acts on its release over it, as a button does: the view does not change under a
    // held press, and a press taken off the tab before its release chooses nothing.
    const auto tabTwo = std::ranges::find(viewer->picture().displayTabs, 2u, &SimDisplayTab::display);
    ASSERT_NE(tabTwo, viewer->picture().displayTabs.end());
    const QPointF onTabTwo = tabTwo->frame.center();
    press(onTabTwo);
    EXPECT_EQ(viewer->picture().displays.size(), 2u) << "the press alone changed the view";
    release(onTabTwo + QPointF(0, 200));
    EXPECT_EQ(viewer->picture().displays.size(), 2u) << "released off the tab, it still chose";
    // No loop run is needed after this: choosing a display redraws the picture at once, unlike a
    // change to the desktop.
    clickTab(2);
    ASSERT_EQ(viewer->picture().displays.size(), 1u);
    EXPECT_EQ(viewer->picture().displays.front().id, 2u);
    EXPECT_EQ(viewer->shownDisplay(), 2u);
    // The picture still lists the window although its display is not shown, so being listed does
    // not mean that it can be hit.
    ASSERT_EQ(windowsShown(), std::vector<std::uint32_t>{window.number});
    EXPECT_EQ(viewer->picture().windowAt(viewer->picture().windows.front().frame.center()), nullptr)
        << "Notes' window on the other display is not there to click";
    clickTab(0);
    EXPECT_EQ(viewer->picture().displays.size(), 2u) << "all displays again";
    EXPECT_EQ(viewer->shownDisplay(), std::nullopt);
}

// The viewer's own words are the simulated system's, in its language.
TEST_F(SimDesktopViewerTest, SpeaksTheSimulatedSystemsLanguage)
{
    const auto label = [this](std::uint32_t display) {
        const auto& tabs = viewer->picture().displayTabs;
        const auto tab = std::ranges::find(tabs, display, &SimDisplayTab::display);
        // An empty text for a missing tab makes the comparisons below fail instead of
        // dereferencing the end iterator.
        return tab == tabs.end() ? QString() : tab->label;
    };
    EXPECT_EQ(label(0), QStringLiteral("All Displays")) << "English until told";

    viewer->setPreferredLanguages({QStringLiteral("zh-Hans-CN"), QStringLiteral("en-US")});
    EXPECT_EQ(label(0), QStringLiteral("所有显示器"));
    EXPECT_EQ(viewer->windowTitle(), QStringLiteral("Sorvan — 模拟桌面"));
    // Any desktop change would do here: it forces a new picture, which must keep the language set
    // above.
    harness.desktop().setWindowMinimized(window.number, true);
    loop.runUntilIdle();
    EXPECT_EQ(label(0), QStringLiteral("所有显示器")) << "and so it stays through the next pictures";
}

TEST_F(SimDesktopViewerTest, BringsAMinimisedWindowBackFromTheDock)
{
    EXPECT_TRUE(viewer->picture().dockEntries.empty()) << "no Dock while nothing is minimised";
    harness.desktop().setWindowMinimized(window.number, true);
    loop.runUntilIdle();
    ASSERT_EQ(viewer->picture().dockEntries.size(), 1u);
    // Copied, because the entry is gone from the picture once the window is back.
    const SimDockEntry entry = viewer->picture().dockEntries.front();
    EXPECT_EQ(entry.number, window.number);
    EXPECT_TRUE(windowsShown().empty());
    // Puts Mail in front first, so that finding Notes frontmost at the end can only come from the
    // click on the Dock.
    harness.desktop().setFrontmostApplication(harness.launchApp(QStringLiteral("com.example.mail")).pid);

    press(entry.frame.center());
    release(entry.frame.center());
    loop.runUntilIdle();

    EXPECT_FALSE(harness.desktop().window(window.number)->minimized);
    EXPECT_EQ(windowsShown(), std::vector<std::uint32_t>{window.number});
    EXPECT_TRUE(viewer->picture().dockEntries.empty());
    EXPECT_EQ(harness.desktop().snapshot().frontmostPID, notes.pid) << "its application comes to the front with it";
}

TEST_F(SimDesktopViewerTest, LeavesAFullScreenWindowWhereItIs)
{
    // The flag alone is changed and the bounds stay as they were, so the window still shows in the
    // same place with its title bar under the press.
    harness.desktop().updateWindow(window.number, [](SimWindow& w) { w.fullScreen = true; });
    loop.runUntilIdle();
    // By its title bar, over to the other display.
    press({162, 80});
    dragTo({500, 90});
    // From the press this is 838 pixels to the right, or 1676 points, which would put an ordinary
    // window on the second display.
    dragTo({1000, 100});
    release({1000, 100});

    EXPECT_EQ(harness.desktop().window(window.number)->bounds, (WorkspaceRect{100, 125, 400, 300}));
}

// Mail's window lies in front of Notes' right half and Mail is the frontmost application: a
// click on Notes' body brings Notes forward, a press on Mail's title bar brings Mail back,
// each window in front of the other and its application the frontmost one.
TEST_F(SimDesktopViewerTest, APressOnAWindowBringsItForwardAndActivatesItsApplication)
{
    const SimProcess mail = harness.launchApp(QStringLiteral("com.example.mail"));
    // Mail covers desktop x from 300 to 700 and Notes x from 100 to 500, so each has a part of its
    // own to click while the other is in front.
    const SimWindow message = harness.openWindow(mail, {300, 200, 400, 300});
    harness.desktop().setFrontmostApplication(mail.pid);
    loop.runUntilIdle();
    ASSERT_EQ(windowsShown(), (std::vector<std::uint32_t>{window.number, message.number}));

    // Notes' body at desktop (176, 276), left of Mail's window.
    press({100, 150});
    release({100, 150});
    loop.runUntilIdle();
    // The last number is the frontmost window, so the click has swapped the two.
    EXPECT_EQ(windowsShown(), (std::vector<std::uint32_t>{message.number, window.number}));
    EXPECT_EQ(harness.desktop().snapshot().frontmostPID, notes.pid);

    // Mail's title bar at desktop (576, 212), right of Notes' window; the drag moves it.
    press({300, 118});
    dragTo({310, 118});
    release({310, 118});
    loop.runUntilIdle();
    EXPECT_EQ(windowsShown(), (std::vector<std::uint32_t>{window.number, message.number}));
    EXPECT_EQ(harness.desktop().snapshot().frontmostPID, mail.pid);
    // The drag of 10 pixels is 20 points, from x 300 to 320: one press both raises the window and
    // starts moving it.
    EXPECT_EQ(harness.desktop().window(message.number)->bounds, (WorkspaceRect{320, 200, 400, 300}));
}

TEST_F(SimDesktopViewerTest, MovesNothingDraggedByTheWindowsBody)
{
    // Desktop (300, 276), well below the title bar, which ends at view y 88.5.
    press({162, 150});
    dragTo({212, 200});
    release({212, 200});

    // The fixture's window is a copy made when it was opened, so it still holds the starting
    // bounds.
    EXPECT_EQ(harness.desktop().window(window.number)->bounds, window.bounds);
}

// The picture may be a frame old: what vanished since is no fault of the user's.
TEST_F(SimDesktopViewerTest, IgnoresAWindowOrSpaceThatWentSinceTheLastFrame)
{
    press({162, 80});
    // Closed in the middle of a drag. The loop is not run, so the viewer still has the window in
    // its picture and must cope with a number the desktop no longer knows.
    harness.desktop().closeWindow(window.number);
    EXPECT_NO_THROW(dragTo({212, 100}));
    release({212, 100});

    const SimSpaceTab second = viewer->picture().displays[0].tabs[1];
    harness.desktop().removeSpace(second.space);
    // The tab is still drawn at this place but its Space is gone, so the press must leave Space 1
    // current.
    EXPECT_NO_THROW(press(second.frame.center()));
    EXPECT_EQ(harness.desktop().display(1)->currentSpace, 1u);
}

TEST_F(SimDesktopViewerTest, GivesItsOneStatusItemSlotTheLeftMouseDowns)
{
    std::shared_ptr<platform::StatusItem> item = viewer->addItem();
    ASSERT_TRUE(item);
    // A null item is the answer while the slot is taken; nothing is thrown.
    EXPECT_FALSE(viewer->addItem()) << "one slot";
    int actions = 0;
    item->setMouseDownAction([&] { ++actions; });
    std::vector<MouseEvent> global;
    const ObservationToken monitor = viewer->addMonitor([&](const MouseEvent& event) { global.push_back(event); });

    // The slot: 30 × 25 points at the right end of the primary display's menu bar.
    EXPECT_EQ(item->frame(), (WorkspaceRect{1402, 875, 30, 25}));
    ASSERT_TRUE(item->screen());
    EXPECT_EQ(item->screen()->frame, (WorkspaceRect{0, 0, 1440, 900}));
    // The middle of the slot: 1402 + 15 and 875 + 12.5. The viewer maps it to global Qt
    // coordinates, which are then brought back into the view for sending.
    const QPointF slot = viewer->mapFromGlobal(viewer->toQt({1417, 887.5}));
    press(slot);
    press(slot, Qt::RightButton);
    hover(slot);

    EXPECT_EQ(actions, 1) << "left mouse-down only";
    EXPECT_TRUE(global.empty()) << "the status item is the program's own";

    // Dropping the test's reference is what frees the slot, so whoever wants to keep the item must
    // hold on to the pointer.
    item.reset();
    ASSERT_TRUE(viewer->addItem()) << "the slot is free again";
}

TEST_F(SimDesktopViewerTest, ReportsMouseDownsAndMovesOverTheDesktopInScreenCoordinates)
{
    std::vector<MouseEvent> events;
    // Not const, because the token is reset below to end the monitoring; the callback lives as
    // long as the token does.
    ObservationToken monitor = viewer->addMonitor([&](const MouseEvent& event) { events.push_back(event); });

    // View (600, 150) is desktop point (1176, 276): 624 above the primary display's bottom.
    press({600, 150}, Qt::RightButton);
    press({600, 150}, Qt::MiddleButton);
    hover({12, 12});
    // On Notes' title bar at desktop (300, 136), which is 900 − 136 = 764 in screen coordinates. A
    // press on a window is reported as well as one on the bare desktop.
    press({162, 80});
    monitor.reset();
    // Comes after the token is gone, so it must not add a fifth event.
    press({600, 150});

    EXPECT_EQ(events, (std::vector<MouseEvent>{{MouseEventType::rightMouseDown, {1176, 624}},
                                               {MouseEventType::otherMouseDown, {1176, 624}},
                                               {MouseEventType::mouseMoved, {0, 900}},
                                               {MouseEventType::leftMouseDown, {300, 764}}}));
}

TEST_F(SimDesktopViewerTest, MapsScreenCoordinatesOntoItsDrawing)
{
    EXPECT_EQ(viewer->toQt({0, 900}), viewer->mapToGlobal(QPointF(12, 12))) << "the primary display's top left";
    // The primary display's bottom right corner: 12 + 1440 / 2 = 732 across and 12 + 900 / 2 = 462
    // down.
    EXPECT_EQ(viewer->toQt({1440, 0}), viewer->mapToGlobal(QPointF(732, 462)));
    EXPECT_EQ(viewer->fromQt(viewer->mapToGlobal(QPointF(600, 150))), (WorkspacePoint{1176, 624}));
}

TEST_F(SimDesktopViewerTest, Screenshots)
{
    const SimProcess editor = harness.launchApp(QStringLiteral("com.example.editor"));
    const SimProcess mail = harness.launchApp(QStringLiteral("com.example.mail"));
    harness.desktop().updateWindow(window.number, [](SimWindow& w) { w.title = QStringLiteral("购物清单 Shopping"); });
    const SimWindow report = harness.openWindow(editor, {300, 250, 700, 500});
    harness.desktop().updateWindow(report.number, [](SimWindow& w) { w.title = QStringLiteral("季度报告.txt"); });
    harness.openWindow(mail, {1600, 100, 900, 600});
    const SimWindow minimised = harness.openWindow(mail, {200, 200, 500, 400});
    harness.desktop().setWindowMinimized(minimised.number, true);
    // Moved to Space 2 below, so it is absent from the first screenshot and has its place in the
    // second.
    const SimWindow elsewhere = harness.openWindow(editor, {600, 300, 500, 400});
    harness.desktop().setWindowSpaces(elsewhere.number, {2});
    harness.desktop().setFrontmostApplication(editor.pid);
    const std::shared_ptr<platform::StatusItem> item = viewer->addItem();
    item->setImage(platform::StatusItemImage{{18, 18},
                                             {{{1, 1.5, 8, 4.5}, 1}, {{10, 1.5, 7, 4.5}, 1}, {{6.5, 7, 5, 9.5}, 1}},
                                             QStringLiteral("Sorvan")});
    loop.runUntilIdle();
    // The number of Mail's first window was not kept; it was opened right after the report, so it
    // is one higher. The minimised window and the one on Space 2 must be missing.
    ASSERT_EQ(windowsShown(), (std::vector<std::uint32_t>{window.number, report.number, report.number + 1}));
    screenshot(*viewer, QStringLiteral("desktop"));

    // The loop has to run after this before the screenshot, or the picture would still be that of
    // Space 1.
    press(viewer->picture().displays[0].tabs[1].frame.center());
    loop.runUntilIdle();
    screenshot(*viewer, QStringLiteral("second-space"));
}

} // namespace
} // namespace sorvan::sim
