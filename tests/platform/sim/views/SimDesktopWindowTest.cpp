#include "platform/sim/views/SimDesktopWindow.h"

#include "foundation/LogCapture.h"
#include "foundation/VirtualLoop.h"
#include "platform/sim/testing/SimDesktopHarness.h"
#include "platform/sim/views/SimDesktopViewer.h"
#include "views/testing/ViewTest.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <utility>

namespace sorvan::sim {
namespace {

struct FirstSizeCase {
    const char* name;
    QSize natural;
    QSize available;
    QSize expected;
};

void PrintTo(const FirstSizeCase& c, std::ostream* os)
{
    *os << c.name;
}

class SimDesktopWindowFirstSize : public ::testing::TestWithParam<FirstSizeCase> {};

TEST_P(SimDesktopWindowFirstSize, IsTheNaturalSizeWithinTheAvailableArea)
{
    EXPECT_EQ(SimDesktopWindow::firstSize(GetParam().natural, GetParam().available), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, SimDesktopWindowFirstSize,
    ::testing::Values(FirstSizeCase{"Fits", {1536, 1036}, {1920, 1200}, {1536, 1036}},
                      FirstSizeCase{"TooTall", {1536, 1036}, {1920, 1000}, {1536, 1000}},
                      FirstSizeCase{"TooLarge", {2584, 1494}, {1920, 1200}, {1920, 1200}},
                      FirstSizeCase{"NoScreenArea", {1536, 1036}, {0, 0}, {1536, 1036}}),
    [](const auto& info) { return std::string(info.param.name); });

// The two-display desktop's viewer in its window, the window smaller than either display.
class SimDesktopWindowTest : public views::ViewTest {
protected:
    SimDesktopWindowTest()
    {
        viewer.emplace(harness.desktop().shared_from_this(), loop.executor(), loop.clock());
        window.emplace(*viewer);
        show(*window, views::Appearance::light);
        window->resize(800, 500);
        QApplication::processEvents();
    }

    // Whether the scroll bars reach every part of the viewer.
    ::testing::AssertionResult scrollsOverTheWholeViewer() const
    {
        const QSize hidden = viewer->size() - window->viewport()->size();
        if (window->horizontalScrollBar()->maximum() != std::max(hidden.width(), 0) ||
            window->verticalScrollBar()->maximum() != std::max(hidden.height(), 0))
            return ::testing::AssertionFailure() << "the scroll bars reach " << window->horizontalScrollBar()->maximum()
                                                 << " × " << window->verticalScrollBar()->maximum();
        return ::testing::AssertionSuccess();
    }

    VirtualLoop loop;
    SimDesktopHarness harness{SimDesktopHarness::twoDisplaysWithMenuBar()};
    std::optional<SimDesktopViewer> viewer;
    std::optional<SimDesktopWindow> window;
};

// Sorvan's panels are drawn at the desktop's scale: a display shown alone never shrinks
// below one pixel a point, whatever the window's size; the window scrolls over it instead.
TEST_F(SimDesktopWindowTest, ADisplayShownAloneKeepsOnePixelAPointAndScrolls)
{
    for (const std::uint32_t display : {1u, 2u}) {
        viewer->showDisplay(display);
        QApplication::processEvents();
        EXPECT_DOUBLE_EQ(viewer->picture().transform.scale, 1) << "display " << display;
        EXPECT_EQ(viewer->size(), viewer->naturalSize()) << "display " << display;
        EXPECT_TRUE(scrollsOverTheWholeViewer()) << "display " << display;
    }

    // All of them together fit the window, whatever its size; nothing complains on the way.
    const LogCapture log;
    viewer->showDisplay(std::nullopt);
    QApplication::processEvents();
    for (const LogRecord& record : log.records())
        EXPECT_LT(record.level, LogLevel::notice) << record.text.toStdString();
    EXPECT_EQ(viewer->minimumSize(), QSize(0, 0));
    EXPECT_EQ(viewer->size(), window->viewport()->size()) << "all displays fit the window";
    EXPECT_LT(viewer->picture().transform.scale, 1);
    EXPECT_EQ(window->horizontalScrollBar()->maximum(), 0);
    EXPECT_EQ(window->verticalScrollBar()->maximum(), 0);
}

// The program's own windows are placed over a point of the viewer, as through its screen
// mapping; where the window shows only part of the display, each goes with the desktop as the
// viewer scrolls and is scrolled to as it opens, and one taller than the screen spans it.
TEST_F(SimDesktopWindowTest, TheProgramsWindowsFollowTheViewerAndStayWithinReach)
{
    window->move(0, 0);
    viewer->showDisplay(1u);
    QApplication::processEvents();
    const QRect available = window->screen()->availableGeometry();
    const QRect viewport(window->viewport()->mapToGlobal(QPoint(0, 0)), window->viewport()->size());
    ASSERT_GT(window->verticalScrollBar()->maximum(), 200) << "fixture: the display is taller than the window";
    ASSERT_GT(window->horizontalScrollBar()->maximum(), 200) << "fixture: and wider";
    const auto overViewer = [&](const QWidget& panel) { return viewer->mapFromGlobal(panel.pos()); };

    // Placed partly below the window's foot, it opens there in full: the viewer scrolls it up.
    QWidget panel(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    panel.resize(200, 120);
    const QPoint point(300, viewport.height() - 40);
    panel.move(viewer->mapToGlobal(point));
    panel.show();
    QApplication::processEvents();
    EXPECT_TRUE(viewport.contains(panel.frameGeometry())) << "the panel opened out of view";
    EXPECT_GT(window->verticalScrollBar()->value(), 0);
    EXPECT_EQ(overViewer(panel), point) << "the panel left its point of the desktop";

    // Scrolled, the window follows; scrolled back, it comes back.
    const QPoint before = panel.pos();
    window->horizontalScrollBar()->setValue(window->horizontalScrollBar()->value() + 50);
    EXPECT_EQ(panel.pos(), before - QPoint(50, 0));
    EXPECT_EQ(overViewer(panel), point);

    // Scrolled past the screen's edge, it goes off the screen with its point of the desktop,
    // as a pane that clicks pass through does: kept on the screen, it would lie over others.
    QWidget pane(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowTransparentForInput);
    pane.setAttribute(Qt::WA_TransparentForMouseEvents);
    pane.resize(100, 100);
    const QPoint paneAt(40, 40);
    pane.move(viewer->mapToGlobal(paneAt));
    pane.show();
    const int back = window->verticalScrollBar()->value();
    window->verticalScrollBar()->setValue(window->verticalScrollBar()->maximum());
    ASSERT_LT(viewer->mapToGlobal(point).y(), available.top()) << "fixture: the panel's point is above the screen";
    EXPECT_EQ(overViewer(panel), point) << "the panel left its point";
    EXPECT_EQ(overViewer(pane), paneAt) << "the click-through pane left its point";
    pane.hide();
    window->verticalScrollBar()->setValue(back);
    EXPECT_EQ(overViewer(panel), point) << "the panel did not come back over its point";

    // Taller than the screen, it spans the screen's height at every scroll, its top reached
    // with the viewer at the top and its foot at the bottom; across, it goes with its point.
    QWidget tall(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    tall.resize(150, available.height() + 100);
    const QPoint tallAt(60, 0);
    tall.move(viewer->mapToGlobal(tallAt));
    tall.show();
    QApplication::processEvents();
    for (const int scroll : {0, window->verticalScrollBar()->maximum() / 2, window->verticalScrollBar()->maximum()}) {
        window->verticalScrollBar()->setValue(scroll);
        EXPECT_LE(tall.frameGeometry().top(), available.top()) << "scrolled to " << scroll;
        EXPECT_GE(tall.frameGeometry().bottom(), available.bottom()) << "scrolled to " << scroll;
        EXPECT_EQ(tall.x(), viewer->mapToGlobal(tallAt).x()) << "scrolled to " << scroll;
    }
    window->verticalScrollBar()->setValue(0);
    EXPECT_EQ(tall.frameGeometry().top(), available.top()) << "its top is out of reach";
    window->verticalScrollBar()->setValue(window->verticalScrollBar()->maximum());
    EXPECT_EQ(tall.frameGeometry().bottom(), available.bottom()) << "its foot is out of reach";
    tall.hide();
    window->verticalScrollBar()->setValue(back);

    // Moved by its program where none of it is on the screen (above it, the viewer scrolled
    // to its foot), it is scrolled to.
    window->verticalScrollBar()->setValue(window->verticalScrollBar()->maximum());
    const QPoint offTheScreen(20, 20);
    ASSERT_LT(viewer->mapToGlobal(offTheScreen).y() + panel.height(), available.top()) << "fixture: above the screen";
    panel.move(viewer->mapToGlobal(offTheScreen));
    EXPECT_EQ(overViewer(panel), offTheScreen);
    EXPECT_TRUE(viewport.contains(panel.frameGeometry())) << "the panel was moved out of view";

    // Moved by its program, it is over its new point from then on.
    const QPoint moved(100, 60);
    panel.move(viewer->mapToGlobal(moved));
    window->verticalScrollBar()->setValue(back - 30);
    EXPECT_EQ(overViewer(panel), moved);

    // Hidden, it keeps its point while the viewer scrolls, and opens over it again.
    panel.hide();
    window->horizontalScrollBar()->setValue(0);
    window->verticalScrollBar()->setValue(0);
    panel.show();
    QApplication::processEvents();
    EXPECT_EQ(overViewer(panel), moved);

    // A menu is Qt's to keep on the screen: the viewer neither scrolls to it nor moves it.
    QWidget menu(nullptr, Qt::Popup);
    menu.resize(100, 100);
    menu.move(viewport.bottomRight() - QPoint(150, 150));
    menu.show();
    const QPoint menuAt = menu.pos();
    const int scrolled = window->verticalScrollBar()->value();
    window->verticalScrollBar()->setValue(40);
    EXPECT_EQ(window->verticalScrollBar()->value(), 40);
    EXPECT_NE(scrolled, 40);
    EXPECT_EQ(menu.pos(), menuAt);
    menu.hide();
}

// A reveal that scrolls both ways moves the program's windows once, after both bars: never to
// where only the first bar has taken them.
TEST_F(SimDesktopWindowTest, ARevealThatScrollsBothWaysMovesTheProgramsWindowsOnce)
{
    window->move(0, 0);
    viewer->showDisplay(1u);
    QApplication::processEvents();
    ASSERT_GT(window->horizontalScrollBar()->maximum(), 200) << "fixture: the display is wider than the window";
    ASSERT_GT(window->verticalScrollBar()->maximum(), 200) << "fixture: and taller";
    QWidget panel(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    panel.resize(100, 80);
    const QPoint point(300, 200);
    panel.move(viewer->mapToGlobal(point));
    panel.show();
    QApplication::processEvents();
    const QPoint before = panel.pos();
    ASSERT_EQ(window->horizontalScrollBar()->value(), 0) << "fixture: the panel opened in view";

    // Where the panel stands once the first bar has scrolled, the second not yet.
    std::optional<QPoint> midway;
    const auto watch = QObject::connect(window->horizontalScrollBar(), &QAbstractSlider::valueChanged, &panel,
                                        [&] { midway = panel.pos(); });
    window->reveal(QRect(viewer->rect().bottomRight() - QPoint(60, 60), QSize(40, 40)));
    QObject::disconnect(watch);
    ASSERT_TRUE(midway) << "the reveal did not scroll across";
    EXPECT_GT(window->verticalScrollBar()->value(), 0) << "the reveal did not scroll down";
    EXPECT_EQ(*midway, before) << "the panel stood at (" << midway->x() << ", " << midway->y()
                               << ") between the two bars' scrolls";
    EXPECT_NE(panel.pos(), before) << "the panel did not follow the reveal";
}

// The view stays where the person has it for what they need not reach: a pane that clicks pass
// through, taller than the screen (as the apply's panes are on a small one), and a window the
// program moves beside the display shown, off the viewer (the drawer sliding away from a display
// the switcher no longer shows).
TEST_F(SimDesktopWindowTest, TheViewStaysForWhatAPersonCannotReach)
{
    window->move(0, 0);
    viewer->showDisplay(1u);
    QApplication::processEvents();
    const QPoint middle(window->horizontalScrollBar()->maximum() / 2, window->verticalScrollBar()->maximum() / 2);
    window->horizontalScrollBar()->setValue(middle.x());
    window->verticalScrollBar()->setValue(middle.y());
    const auto view = [&] { return QPoint(window->horizontalScrollBar()->value(), window->verticalScrollBar()->value()); };

    QWidget pane(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowTransparentForInput);
    pane.setAttribute(Qt::WA_TransparentForMouseEvents);
    pane.resize(300, window->screen()->availableGeometry().height() + 100);
    pane.move(viewer->mapToGlobal(QPoint(20, 20)));
    pane.show();
    QApplication::processEvents();
    EXPECT_EQ(view(), middle) << "the pane took the view to its top";

    QWidget panel(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    panel.resize(200, 120);
    panel.move(viewer->mapToGlobal(middle + QPoint(100, 100)));
    panel.show();
    QApplication::processEvents();
    ASSERT_EQ(view(), middle) << "fixture: the panel opened in view";
    panel.move(viewer->mapToGlobal(QPoint(-panel.width() - 50, 40)));
    QApplication::processEvents();
    EXPECT_EQ(view(), middle) << "the view went after a window beside the viewer";
}

// Of a display larger than the window, the person sees at once the top right part of its visible
// frame that the window shows scrolled to the top right, with the switcher and the menu bar above
// it; all of it where the window shows the display whole.
TEST_F(SimDesktopWindowTest, WhatThePersonSeesAtOnceOfTheVisibleFrame)
{
    window->move(0, 0);
    viewer->showDisplay(1u);
    QApplication::processEvents();
    ASSERT_TRUE(viewer->picture().primaryScreen);
    const WorkspaceRect visible = viewer->picture().primaryScreen->visibleFrame;
    const WorkspaceRect part = viewer->inSightAtOnce(visible);
    EXPECT_LT(part.width(), visible.width());
    EXPECT_LT(part.height(), visible.height());
    EXPECT_EQ(part.maxX(), visible.maxX()) << "not at the right, where the status item is";
    EXPECT_EQ(part.maxY(), visible.maxY()) << "not at the top, below the menu bar";

    window->horizontalScrollBar()->setValue(window->horizontalScrollBar()->maximum());
    window->verticalScrollBar()->setValue(0);
    const QRectF viewport(window->viewport()->mapToGlobal(QPoint(0, 0)), window->viewport()->size());
    const QRectF shown(viewer->toQt({part.minX(), part.maxY()}), viewer->toQt({part.maxX(), part.minY()}));
    EXPECT_TRUE(viewport.contains(shown)) << "the part runs past the window";
    EXPECT_NEAR(shown.bottom(), viewport.bottom(), 1) << "the part stops short of the window's foot";
    const QRectF slot = viewer->picture().statusItemSlotInView();
    EXPECT_TRUE(viewport.contains(QRectF(viewer->mapToGlobal(slot.topLeft()), slot.size())))
        << "the status item is not in sight with the part";

    window->resize(viewer->naturalSize() + QSize(40, 40));
    QApplication::processEvents();
    EXPECT_EQ(viewer->inSightAtOnce(visible), visible);
}

// A window placed past the viewer's end, where no scroll brings it wholly onto the screen,
// comes as far as the screen's edge with the viewer scrolled there, and goes with the desktop
// as the viewer scrolls back.
TEST_F(SimDesktopWindowTest, AWindowPastTheViewersEndComesToTheScreensEdge)
{
    // The window at the screen's right edge: beyond it, nothing of the screen shows.
    const QRect available = window->screen()->availableGeometry();
    window->move(available.right() + 1 - window->frameGeometry().width(), available.top());
    viewer->showDisplay(1u);
    QApplication::processEvents();
    QWidget panel(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    panel.resize(300, 100);
    const QPoint point(viewer->width() - 50, 100);
    panel.move(viewer->mapToGlobal(point));
    panel.show();
    QApplication::processEvents();
    ASSERT_EQ(window->horizontalScrollBar()->value(), window->horizontalScrollBar()->maximum())
        << "the viewer did not scroll to the panel";
    ASSERT_GT(viewer->mapToGlobal(point).x() + panel.width() - 1, available.right())
        << "fixture: the panel's place runs past the screen";
    EXPECT_EQ(panel.frameGeometry().right(), available.right()) << "the panel is out of reach";
    EXPECT_EQ(panel.y(), viewer->mapToGlobal(point).y()) << "kept down, where it fits";

    const QPoint before = panel.pos();
    window->horizontalScrollBar()->setValue(window->horizontalScrollBar()->value() - 60);
    EXPECT_EQ(panel.pos(), before + QPoint(60, 0)) << "the panel did not go with the desktop";
}

// The status item, the program's way in, is in view as it appears, whatever part of the
// display the window shows.
TEST_F(SimDesktopWindowTest, TheStatusItemIsInViewAsItAppears)
{
    window->move(0, 0);
    viewer->showDisplay(1u);
    QApplication::processEvents();
    const std::shared_ptr<platform::StatusItem> item = viewer->addItem();
    ASSERT_TRUE(item);
    const QRect slot = viewer->picture().statusItemSlotInView().toAlignedRect();
    const QRect viewport(window->viewport()->mapToGlobal(QPoint(0, 0)), window->viewport()->size());
    EXPECT_TRUE(viewport.contains(QRect(viewer->mapToGlobal(slot.topLeft()), slot.size())))
        << "the status item's slot is out of view";

    // The window narrowed, as a scroll bar that comes late narrows it: still in view.
    window->resize(window->width() - 100, window->height());
    QApplication::processEvents();
    const QRect narrower(window->viewport()->mapToGlobal(QPoint(0, 0)), window->viewport()->size());
    EXPECT_TRUE(narrower.contains(QRect(viewer->mapToGlobal(slot.topLeft()), slot.size())))
        << "the status item's slot went out of view as the window narrowed";

    // Once the person scrolls, the view is theirs.
    window->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    window->resize(window->width() - 100, window->height());
    QApplication::processEvents();
    EXPECT_EQ(window->horizontalScrollBar()->value(), 0) << "the view went back to the status item";

    // Nor does it go back there on another display.
    window->reveal(slot);
    viewer->showDisplay(2u);
    window->horizontalScrollBar()->setValue(0);
    window->resize(window->width() - 100, window->height());
    QApplication::processEvents();
    EXPECT_EQ(window->horizontalScrollBar()->value(), 0) << "the view went to a place of the display shown before";
}

// Of the panels the viewer draws, one a person works in (they may resize it) is scrolled to as
// it opens; a shield over the whole display leaves the view where it is.
TEST_F(SimDesktopWindowTest, APanelAPersonWorksInIsScrolledToAsItOpens)
{
    window->move(0, 0);
    viewer->setOwnProcessIdentifier(harness.launchApp(QStringLiteral("com.sorvan.app")).pid);
    viewer->showDisplay(1u);
    QApplication::processEvents();
    const QPoint middle(window->horizontalScrollBar()->maximum() / 2, window->verticalScrollBar()->maximum() / 2);
    window->horizontalScrollBar()->setValue(middle.x());
    window->verticalScrollBar()->setValue(middle.y());

    QWidget shield;
    const std::uint32_t shieldNumber = viewer->addPanel(shield, 3, nullptr);
    viewer->setFrame(shieldNumber, {0, 0, 1440, 900});
    viewer->orderFront(shieldNumber);
    EXPECT_EQ(QPoint(window->horizontalScrollBar()->value(), window->verticalScrollBar()->value()), middle)
        << "a shield moved the view";

    // In screen points, origin bottom left: the display's bottom-right corner, y down.
    QWidget panel;
    panel.resize(400, 200);
    const std::uint32_t panelNumber = viewer->addPanel(panel, 0, nullptr);
    viewer->setResizable(panelNumber, true);
    viewer->setFrame(panelNumber, {1000, 50, 400, 200});
    viewer->orderFront(panelNumber);
    const QRect inView = viewer->picture().transform.toView(WorkspaceRect{1000, 650, 400, 200}).toAlignedRect();
    const QRect viewport(window->viewport()->mapToGlobal(QPoint(0, 0)), window->viewport()->size());
    EXPECT_TRUE(viewport.contains(QRect(viewer->mapToGlobal(inView.topLeft()), inView.size())))
        << "the panel opened out of view";
}

// Scrolled sideways to the display's right end, the view keeps its display switcher on the
// screen, and a click on a tab there chooses that display.
TEST_F(SimDesktopWindowTest, TheDisplaySwitcherGoesWithTheScreenAsTheViewScrollsSideways)
{
    window->move(0, 0);
    viewer->showDisplay(1u);
    QApplication::processEvents();
    ASSERT_GT(window->horizontalScrollBar()->maximum(), 200) << "fixture: the display is wider than the window";
    const QRect shown(window->viewport()->mapToGlobal(QPoint(0, 0)), window->viewport()->size());
    const auto switcherShows = [&] {
        const QRect switcher = viewer->picture().displaySwitcher.toAlignedRect();
        return shown.contains(QRect(viewer->mapToGlobal(switcher.topLeft()), switcher.size()));
    };
    ASSERT_TRUE(switcherShows()) << "fixture: the switcher shows before the scroll";

    for (const int to : {window->horizontalScrollBar()->maximum() / 2, window->horizontalScrollBar()->maximum()}) {
        window->horizontalScrollBar()->setValue(to);
        QApplication::processEvents();
        EXPECT_TRUE(switcherShows()) << "the switcher left the screen, scrolled to " << to;
    }

    const auto second = std::ranges::find(viewer->picture().displayTabs, 2u, &SimDisplayTab::display);
    ASSERT_NE(second, viewer->picture().displayTabs.end());
    const QPointF at = second->frame.center();
    for (const auto& [type, buttons] : {std::pair{QEvent::MouseButtonPress, Qt::LeftButton},
                                        std::pair{QEvent::MouseButtonRelease, Qt::NoButton}}) {
        QMouseEvent click(type, at, viewer->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(&*viewer, &click);
    }
    EXPECT_EQ(viewer->shownDisplay(), std::optional<std::uint32_t>(2u)) << "the tab on the screen chose nothing";
}

class SimDesktopWindowScrollBars : public SimDesktopWindowTest,
                                   public ::testing::WithParamInterface<views::Appearance> {};

// Scrolled to the display's right end, the horizontal bar's thumb shows there: its fill stands
// apart from the groove's, which a person would otherwise take for the thumb.
TEST_P(SimDesktopWindowScrollBars, DrawTheThumbApartFromItsGroove)
{
    show(*window, GetParam());
    viewer->showDisplay(1u);
    QApplication::processEvents();
    QScrollBar& bar = *window->horizontalScrollBar();
    ASSERT_GT(bar.maximum(), 200) << "fixture: the display is wider than the window";
    bar.setValue(bar.maximum());
    QApplication::processEvents();

    QStyleOptionSlider option;
    option.initFrom(&bar);
    option.orientation = bar.orientation();
    option.minimum = bar.minimum();
    option.maximum = bar.maximum();
    option.sliderPosition = bar.sliderPosition();
    option.sliderValue = bar.value();
    option.singleStep = bar.singleStep();
    option.pageStep = bar.pageStep();
    option.subControls = QStyle::SC_All;
    const QRect thumb = bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
    const QRect groove = bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSubPage, &bar);
    ASSERT_GT(thumb.center().x(), bar.width() / 2) << "fixture: the thumb lies at the bar's right";
    ASSERT_FALSE(groove.isEmpty()) << "fixture: the groove lies left of it";

    const QImage drawn = bar.grab().toImage();
    const int thumbGrey = qGray(drawn.pixel(thumb.center()));
    const int grooveGrey = qGray(drawn.pixel(groove.center()));
    EXPECT_GE(std::abs(thumbGrey - grooveGrey), 24)
        << "the thumb (grey " << thumbGrey << ") looks like its groove (grey " << grooveGrey << ")";
}

INSTANTIATE_TEST_SUITE_P(Appearances, SimDesktopWindowScrollBars,
                         ::testing::Values(views::Appearance::light, views::Appearance::dark),
                         [](const auto& info) {
                             return std::string(info.param == views::Appearance::light ? "Light" : "Dark");
                         });

// Who minimises a window: its application, or Sorvan for a panel of its own the viewer draws.
struct DockCase {
    const char* name;
    bool ownPanel;
};

void PrintTo(const DockCase& c, std::ostream* os)
{
    *os << c.name;
}

class SimDesktopWindowDock : public SimDesktopWindowTest, public ::testing::WithParamInterface<DockCase> {
protected:
    // Whether the part of the viewer (in its coordinates) shows whole in the window.
    ::testing::AssertionResult inView(const QRectF& part) const
    {
        const QRect shown(window->viewport()->mapToGlobal(QPoint(0, 0)), window->viewport()->size());
        const QRect wanted(viewer->mapToGlobal(part.toAlignedRect().topLeft()), part.toAlignedRect().size());
        if (shown.contains(wanted))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the view shows (" << shown.x() << ", " << shown.y() << ") "
                                             << shown.width() << " x " << shown.height() << ", not ("
                                             << wanted.x() << ", " << wanted.y() << ") " << wanted.width() << " x "
                                             << wanted.height();
    }
};

// On a window smaller than the display the Dock lies below its foot: the view goes to the entry
// of a window that is minimised, and to the window when a click on the entry brings it back.
TEST_P(SimDesktopWindowDock, TheViewFollowsAWindowIntoTheDockAndBack)
{
    window->move(0, 0);
    const SimProcess sorvan = harness.launchApp(QStringLiteral("com.sorvan.app"));
    viewer->setOwnProcessIdentifier(sorvan.pid);
    viewer->showDisplay(1u);
    QApplication::processEvents();
    ASSERT_GT(window->verticalScrollBar()->maximum(), 200) << "fixture: the display is taller than the window";

    // Near the display's top left, where the view starts.
    QWidget panel;
    panel.resize(400, 200);
    std::uint32_t number = 0;
    if (GetParam().ownPanel) {
        number = viewer->addPanel(panel, 0, nullptr);
        viewer->setResizable(number, true);
        viewer->setFrame(number, {100, 640, 400, 200});  // origin bottom left
        viewer->orderFront(number);
    } else {
        number = harness.openWindow(harness.launchApp(QStringLiteral("com.apple.TextEdit")), {100, 60, 400, 200}).number;
    }
    loop.runUntilIdle();
    window->horizontalScrollBar()->setValue(0);
    window->verticalScrollBar()->setValue(0);
    const auto frameOf = [&]() -> std::optional<QRectF> {
        for (const SimWindowPicture& drawn : viewer->picture().windows) {
            if (drawn.number == number)
                return drawn.frame;
        }
        return std::nullopt;
    };
    ASSERT_TRUE(frameOf());
    ASSERT_TRUE(inView(*frameOf())) << "fixture: the window starts in view";

    if (GetParam().ownPanel)
        viewer->setMinimized(number, true);
    else
        harness.desktop().setWindowMinimized(number, true);
    loop.runUntilIdle();
    QApplication::processEvents();
    ASSERT_EQ(viewer->picture().dockEntries.size(), 1u);
    const QRectF entry = viewer->picture().dockEntries.front().frame;
    EXPECT_TRUE(inView(entry)) << "the Dock entry is out of view";

    for (const auto& [type, buttons] : {std::pair{QEvent::MouseButtonPress, Qt::LeftButton},
                                        std::pair{QEvent::MouseButtonRelease, Qt::NoButton}}) {
        QMouseEvent click(type, entry.center(), viewer->mapToGlobal(entry.center()), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(&*viewer, &click);
    }
    loop.runUntilIdle();
    QApplication::processEvents();
    ASSERT_FALSE(harness.desktop().window(number)->minimized) << "the click did not bring the window back";
    ASSERT_TRUE(frameOf());
    EXPECT_TRUE(inView(*frameOf())) << "the window came back out of view";
}

INSTANTIATE_TEST_SUITE_P(Windows, SimDesktopWindowDock,
                         ::testing::Values(DockCase{"AnApplicationsWindow", false}, DockCase{"SorvansOwnPanel", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimDesktopWindowTest, IsTitledAsTheViewerAndLeavesItToItsOwner)
{
    viewer->setPreferredLanguages({QStringLiteral("zh-Hans-CN")});
    EXPECT_EQ(window->windowTitle(), viewer->windowTitle());

    window.reset();
    EXPECT_EQ(viewer->parentWidget(), nullptr) << "the viewer outlives its window";
}

} // namespace
} // namespace sorvan::sim
