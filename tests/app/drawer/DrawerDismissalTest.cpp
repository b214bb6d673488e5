#include "DrawerPanelFixture.h"

#include "app/drawer/DrawerHostingContainer.h"
#include "app/drawer/DrawerSurfaceView.h"
#include "app/drawer/MenuBarDrawerPanel.h"
#include "platform/WorkspaceNotifications.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include <chrono>
#include <functional>
#include <optional>
#include <ostream>
#include <vector>

namespace sorvan {
namespace {

using platform::MouseEventType;

struct DismissalCase {
    const char* name;
    std::function<void(DrawerPanelTest&, MenuBarDrawerPanelController&, FakeGlobalMouseMonitor&,
                       platform::NotificationCenter&, WorkspacePoint&)>
        act;
    bool hides;
    std::optional<QString> logLine;
};

void PrintTo(const DismissalCase& c, std::ostream* out)
{
    *out << c.name;
}

class DrawerDismissal : public DrawerPanelTest, public ::testing::WithParamInterface<DismissalCase> {};

TEST_P(DrawerDismissal, ClosesOnlyForWhatLiesOutside)
{
    const DismissalCase& c = GetParam();
    makeController();
    openWithPreview();
    logs.clear();

    c.act(*this, drawer(), *globalMonitor, *center, pointer);
    loop.runUntilIdle();

    EXPECT_EQ(drawer().drawerShouldBeVisible(), !c.hides);
    EXPECT_EQ(drawer().panel().isVisible(), !c.hides);
    const QStringList lines = logs.texts(lcDrawerPanel());
    if (c.logLine)
        EXPECT_TRUE(lines.contains(*c.logLine)) << lines.join(u'\n').toStdString();
    else
        EXPECT_FALSE(lines.join(u'\n').contains(QStringLiteral("dismissed"))) << lines.join(u'\n').toStdString();
}

// Where a point of the panel's frame is drawn under the identity mapping, in screen
// coordinates: the frame's top-left corner at (minX, maxY), y growing downwards.
WorkspacePoint drawnAt(const MenuBarDrawerPanelController& drawer, WorkspacePoint inFrame)
{
    const WorkspaceRect& frame = drawer.panel().frame();
    return {inFrame.x, frame.maxY() + (frame.maxY() - inFrame.y)};
}

void mouseDownAt(FakeGlobalMouseMonitor& monitor, WorkspacePoint& pointer, MouseEventType type, WorkspacePoint at)
{
    pointer = at;
    monitor.report(type, at);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DrawerDismissal,
    ::testing::Values(
        DismissalCase{"LeftMouseDownOnTheDesktop",
                      [](auto&, auto&, auto& monitor, auto&, auto& pointer) {
                          mouseDownAt(monitor, pointer, MouseEventType::leftMouseDown, {100, 100});
                      },
                      true, QStringLiteral("Drawer dismissed after outside click type=1")},
        DismissalCase{"RightMouseDownOnTheDesktop",
                      [](auto&, auto&, auto& monitor, auto&, auto& pointer) {
                          mouseDownAt(monitor, pointer, MouseEventType::rightMouseDown, {100, 100});
                      },
                      true, QStringLiteral("Drawer dismissed after outside click type=3")},
        DismissalCase{"OtherMouseDownOnTheDesktop",
                      [](auto&, auto&, auto& monitor, auto&, auto& pointer) {
                          mouseDownAt(monitor, pointer, MouseEventType::otherMouseDown, {100, 100});
                      },
                      true, QStringLiteral("Drawer dismissed after outside click type=25")},
        DismissalCase{"MouseMovedOnTheDesktop",
                      [](auto&, auto&, auto& monitor, auto&, auto& pointer) {
                          mouseDownAt(monitor, pointer, MouseEventType::mouseMoved, {100, 100});
                      },
                      false, std::nullopt},
        DismissalCase{"MouseDownOnTheStatusItem",
                      [](auto&, auto&, auto& monitor, auto&, auto& pointer) {
                          mouseDownAt(monitor, pointer, MouseEventType::leftMouseDown, {1410, 885});
                      },
                      false, std::nullopt},
        DismissalCase{"MouseDownInsideThePreviewPane",
                      [](auto&, auto& drawer, auto& monitor, auto&, auto& pointer) {
                          // The pane lets clicks through to the desktop, which reports them.
                          mouseDownAt(monitor, pointer, MouseEventType::leftMouseDown, drawnAt(drawer, {600, 700}));
                          EXPECT_TRUE(drawer.panel().ignoresMouseEvents());
                      },
                      false, std::nullopt},
        DismissalCase{"ActiveSpaceChanged",
                      [](auto&, auto&, auto&, auto& center, auto&) {
                          center.post(platform::WorkspaceNotifications::activeSpaceDidChange);
                      },
                      true, QStringLiteral("Drawer dismissed after active Space changed")},
        DismissalCase{"EscapeOnThePanel",
                      [](auto&, auto& drawer, auto&, auto&, auto&) {
                          QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                          QApplication::sendEvent(&drawer.panel(), &escape);
                      },
                      true, std::nullopt},
        // An Escape meant for an apply asked for from a card stops it; the drawer stays to
        // tell the stop. With none under way, Escape puts it away.
        DismissalCase{"EscapeWhileAnApplyIsUnderWay",
                      [](auto& test, auto& drawer, auto&, auto&, auto&) {
                          int stops = 0;
                          test.stopOperation = [&stops] { return ++stops > 0; };
                          QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                          QApplication::sendEvent(&drawer.panel(), &escape);
                          EXPECT_EQ(stops, 1);
                          test.stopOperation = nullptr;
                      },
                      false, std::nullopt},
        DismissalCase{"EscapeWithNothingToStop",
                      [](auto& test, auto& drawer, auto&, auto&, auto&) {
                          test.stopOperation = [] { return false; };
                          QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                          QApplication::sendEvent(&drawer.panel(), &escape);
                      },
                      true, std::nullopt},
        // Only a click outside all of the program's windows puts the drawer away.
        DismissalCase{"MouseDownInAnotherWindowOfTheProgram",
                      [](auto&, auto&, auto&, auto&, auto& pointer) {
                          QWidget other;
                          other.setGeometry(20, 20, 200, 100);
                          other.show();
                          pointer = {50, 50};
                          QMouseEvent press(QEvent::MouseButtonPress, QPointF(30, 30), QPointF(50, 50),
                                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                          QApplication::sendEvent(other.windowHandle(), &press);
                      },
                      false, std::nullopt},
        DismissalCase{"MouseDownWhileASheetIsOnThePanel",
                      [](auto&, auto& drawer, auto& monitor, auto&, auto& pointer) {
                          QWidget sheet(&drawer.panel(), Qt::Sheet);
                          sheet.setWindowModality(Qt::WindowModal);
                          sheet.show();
                          mouseDownAt(monitor, pointer, MouseEventType::leftMouseDown, {100, 100});
                      },
                      false, std::nullopt},
        DismissalCase{"MouseDownOnTheDrawerItself",
                      [](auto&, auto& drawer, auto&, auto&, auto& pointer) {
                          pointer = drawnAt(drawer, {1000, 400});
                          const QPointF global(pointer.x, pointer.y);
                          QMouseEvent press(QEvent::MouseButtonPress, global - drawer.panel().pos(), global,
                                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                          QApplication::sendEvent(drawer.panel().windowHandle(), &press);
                          EXPECT_FALSE(drawer.panel().ignoresMouseEvents());
                      },
                      false, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The desktop drawn at a scale, as a viewer draws it: screen points scaled about a corner of
// the drawing, y turned downwards.
class ScaledScreenMapping final : public platform::ScreenMapping {
public:
    explicit ScaledScreenMapping(double scale) : scale_(scale) {}
    QPointF toQt(WorkspacePoint point) const override
    {
        return {40 + point.x * scale_, 30 + (900 - point.y) * scale_};
    }
    WorkspacePoint fromQt(QPointF position) const override
    {
        return {(position.x() - 40) / scale_, 900 - (position.y() - 30) / scale_};
    }

private:
    double scale_;
};

struct HitCase {
    const char* name;
    double scale;
    // Where the pointer goes, from the drawn drawer's rectangle.
    std::function<QPointF(const QRectF& drawn)> at;
    bool overTheDrawer;
};

void PrintTo(const HitCase& c, std::ostream* out)
{
    *out << c.name;
}

class DrawerHitArea : public DrawerPanelTest, public ::testing::WithParamInterface<HitCase> {};

// The drawer window takes the mouse exactly where it is drawn (in its natural size, at the
// mapped place of its corner), and a mouse-down anywhere else closes it.
TEST_P(DrawerHitArea, IsWhatIsDrawnAtAnyScale)
{
    const HitCase& c = GetParam();
    const auto mapping = std::make_shared<ScaledScreenMapping>(c.scale);
    makeController(true, mapping);
    openDrawer();
    const WorkspaceRect frame = *drawer().drawerFrame();
    const QRectF drawn(mapping->toQt({frame.minX(), frame.maxY()}), QSizeF(frame.width(), frame.height()));
    ASSERT_EQ(drawer().panel().geometry(), drawn.toRect()) << "fixture: the panel in its natural size";

    pointer = mapping->fromQt(c.at(drawn));
    globalMonitor->report(MouseEventType::mouseMoved, pointer);
    const bool takesTheMouse = drawer().panel().geometry().contains(c.at(drawn).toPoint())
                               && !drawer().panel().ignoresMouseEvents();
    EXPECT_EQ(takesTheMouse, c.overTheDrawer);
    // Over the drawer the panel gets the click; elsewhere the window below reports it.
    if (c.overTheDrawer) {
        const QPointF global = c.at(drawn);
        QMouseEvent press(QEvent::MouseButtonPress, global - drawer().panel().pos(), global, Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(drawer().panel().windowHandle(), &press);
    } else {
        globalMonitor->report(MouseEventType::leftMouseDown, pointer);
    }
    loop.runUntilIdle();
    EXPECT_EQ(drawer().drawerShouldBeVisible(), c.overTheDrawer);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DrawerHitArea,
    ::testing::Values(
        HitCase{"NearTheBottomRightCornerAtTheViewersScale", 0.31,
                [](const QRectF& d) { return d.bottomRight() - QPointF(4, 4); }, true},
        HitCase{"NearTheTopLeftCornerAtTheViewersScale", 0.31,
                [](const QRectF& d) { return d.topLeft() + QPointF(4, 4); }, true},
        HitCase{"BesideTheLeftEdgeAtTheViewersScale", 0.31,
                [](const QRectF& d) { return QPointF(d.left() - 4, d.center().y()); }, false},
        HitCase{"NearTheBottomRightCornerUnscaled", 1,
                [](const QRectF& d) { return d.bottomRight() - QPointF(4, 4); }, true},
        HitCase{"BelowTheBottomEdgeUnscaled", 1,
                [](const QRectF& d) { return QPointF(d.center().x(), d.bottom() + 4); }, false},
        HitCase{"BelowTheBottomEdgeAtTwice", 2,
                [](const QRectF& d) { return QPointF(d.center().x(), d.bottom() + 4); }, false},
        HitCase{"NearTheBottomRightCornerAtTwice", 2,
                [](const QRectF& d) { return d.bottomRight() - QPointF(4, 4); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The drawer opens with the pointer outside it (on the status item). A pointer that then
// lands on the drawer without a move the program sees (a tablet, a touch screen, a remote
// desktop) must find it taking the click, not passing it through to what lies below.
TEST_F(DrawerPanelTest, TakesTheMouseWhenThePointerComesWithoutAMoveFirst)
{
    makeController();
    openDrawer();
    ASSERT_FALSE(drawer().panel().drawsOver(drawer().panel().frame(), pointer)) << "fixture: the pointer is outside";

    EXPECT_FALSE(drawer().panel().ignoresMouseEvents());
    // Beside the drawer, over the pane, clicks still pass through.
    drawer().showPreview(preview());
    loop.runUntilIdle();
    pointer = drawnAt(drawer(), {600, 700});
    globalMonitor->report(MouseEventType::mouseMoved, pointer);
    EXPECT_TRUE(drawer().panel().ignoresMouseEvents());
}

// The window system may keep the panel off its mapped place (on a screen smaller than the
// desktop, within the screen): the panel takes the mouse where it is, and a press where it is
// no longer drawn is one beside it.
TEST_F(DrawerPanelTest, TakesTheMouseWhereTheWindowSystemKeepsIt)
{
    makeController();
    openWithPreview();
    MenuBarDrawerPanel& panel = drawer().panel();
    const WorkspaceRect frame = panel.frame();
    const WorkspaceRect drawn = *drawer().drawerFrame();
    ASSERT_GT(drawn.minX() - frame.minX(), 200) << "fixture: the pane spans 200 points left of the drawer";
    panel.move(panel.pos() - QPoint(200, 0));
    const auto at = [&](double x, double y) {
        const QPoint position = panel.geometry().topLeft() + QPoint(static_cast<int>(x), static_cast<int>(y));
        return WorkspacePoint{static_cast<double>(position.x()), static_cast<double>(position.y())};
    };

    // Over the drawer's left end, where its mapped place has the pane.
    pointer = at(drawn.minX() - frame.minX() + 20, 100);
    globalMonitor->report(MouseEventType::mouseMoved, pointer);
    EXPECT_FALSE(panel.ignoresMouseEvents()) << "clicks pass through the drawer";

    // Beside its right end, where its mapped place still has the drawer.
    pointer = at(frame.width() + 100, 100);
    globalMonitor->report(MouseEventType::leftMouseDown, pointer);
    loop.runUntilIdle();
    EXPECT_FALSE(drawer().drawerShouldBeVisible()) << "a press beside the drawer left it open";
}

// The panel grows to span the preview pane; where the desktop is drawn scaled, the drawer
// must stay where it is drawn, or a click aimed at a card lands on another.
TEST_F(DrawerPanelTest, TheDrawerStaysWhereItIsDrawnWhileThePaneGrows)
{
    const auto mapping = std::make_shared<ScaledScreenMapping>(0.31);
    makeController(true, mapping);
    openDrawer();
    const QWidget& list = *drawer().surface().listContent();
    const QPoint before = list.mapToGlobal(QPoint(0, 0));
    const QPointF inside = before + QPointF(list.width() - 10, list.height() / 2.0);

    drawer().showPreview(preview());
    loop.runUntilIdle();
    ASSERT_TRUE(drawer().previewShouldBeVisible());
    ASSERT_GT(drawer().panel().width(), list.width()) << "fixture: the panel spans the pane";
    EXPECT_EQ(list.mapToGlobal(QPoint(0, 0)), before);
    pointer = mapping->fromQt(inside);
    globalMonitor->report(MouseEventType::mouseMoved, pointer);
    EXPECT_FALSE(drawer().panel().ignoresMouseEvents());
}

struct WindowSystemCase {
    const char* name;
    // Done to the panel's window by the window system, not by the drawer.
    std::function<void(MenuBarDrawerPanel&)> act;
    // While the drawer slides away, not once it is open.
    bool whileClosing;
};

void PrintTo(const WindowSystemCase& c, std::ostream* out)
{
    *out << c.name;
}

class DrawerTakenByTheWindowSystem : public DrawerPanelTest, public ::testing::WithParamInterface<WindowSystemCase> {};

// The window system took the window from the screen: the drawer counts as put away at once,
// with nothing left to slide, and the next show brings its window back, open.
TEST_P(DrawerTakenByTheWindowSystem, IsPutAwayAtOnceAndTheNextShowBringsItBack)
{
    const WindowSystemCase& c = GetParam();
    makeController();
    openWithPreview();
    std::vector<bool> reported;
    drawer().onVisibilityChange = [&](bool visible) { reported.push_back(visible); };
    if (c.whileClosing) {
        drawer().hide();
        loop.runFor(std::chrono::milliseconds(50));
        ASSERT_TRUE(drawer().panel().isVisible()) << "fixture: the drawer slides away";
    }
    reported.clear();
    logs.clear();

    c.act(drawer().panel());
    EXPECT_EQ(runToEnd(), 0) << "no slide for a window no longer on the screen";
    EXPECT_FALSE(drawer().drawerShouldBeVisible());
    EXPECT_FALSE(drawer().previewShouldBeVisible());
    EXPECT_FALSE(drawer().panel().isVisible());
    EXPECT_EQ(drawer().drawerProgress(), 0);
    EXPECT_EQ(reported, c.whileClosing ? std::vector<bool>{} : std::vector<bool>{false});
    EXPECT_EQ(logs.texts(lcDrawerPanel()).contains(QStringLiteral("Drawer dismissed after its window left the screen")),
              !c.whileClosing);

    drawer().show(0, anchorFrame, visibleFrame);
    loop.runUntilIdle();
    EXPECT_TRUE(drawer().drawerShouldBeVisible());
    EXPECT_TRUE(drawer().panel().isVisible());
    EXPECT_FALSE(drawer().panel().isMinimized());
    EXPECT_EQ(drawer().drawerProgress(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DrawerTakenByTheWindowSystem,
    ::testing::Values(WindowSystemCase{"Closed", [](MenuBarDrawerPanel& panel) { panel.close(); }, false},
                      WindowSystemCase{"Minimised",
                                       [](MenuBarDrawerPanel& panel) { panel.setWindowState(Qt::WindowMinimized); },
                                       false},
                      WindowSystemCase{"ClosedWhileSlidingAway", [](MenuBarDrawerPanel& panel) { panel.close(); },
                                       true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrawerPanelTest, ASpaceChangeWhileHiddenDoesNothing)
{
    makeController();
    int calls = 0;
    drawer().onVisibilityChange = [&](bool) { ++calls; };
    center->post(platform::WorkspaceNotifications::activeSpaceDidChange);
    loop.runUntilIdle();
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(logs.texts(lcDrawerPanel()).join(u'\n').contains(QStringLiteral("dismissed")));
}

TEST_F(DrawerPanelTest, TheDesktopViewersEventsAreLeftToTheGlobalMonitor)
{
    QWidget viewer;
    viewer.setGeometry(0, 0, 300, 200);
    viewer.show();
    controller = MenuBarDrawerPanelController::create({
        .mainExecutor = loop.executor(),
        .clock = loop.clock(),
        .screenMapping = std::make_shared<platform::IdentityScreenMapping>(),
        .globalMouseMonitor = nullptr,
        .workspaceNotifications = nullptr,
        .defaultNotifications = nullptr,
        .userDefaults = nullptr,
        .displaySettings = nullptr,
        .systemHasGlass = false,
        .compositing = nullptr,
        .pointerLocation = [this] { return pointer; },
        .stopOperation = nullptr,
    });
    openDrawer();

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(30, 30), QPointF(30, 30), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(viewer.windowHandle(), &press);
    EXPECT_TRUE(drawer().drawerShouldBeVisible());
}

} // namespace
} // namespace sorvan
