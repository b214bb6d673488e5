#include "DrawerPanelFixture.h"

#include "app/drawer/MenuBarDrawerPanel.h"
#include "platform/WorkspaceNotifications.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWindow>

#include <functional>
#include <optional>
#include <ostream>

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
                          mouseDownAt(monitor, pointer, MouseEventType::leftMouseDown, {600, 700});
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
                      true, QStringLiteral("Drawer dismissed after outside click type=1")},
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
                          pointer = {1000, 400};
                          QMouseEvent press(QEvent::MouseButtonPress, QPointF(92, 400), QPointF(1000, 400),
                                            Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
                          QApplication::sendEvent(drawer.panel().windowHandle(), &press);
                          EXPECT_FALSE(drawer.panel().ignoresMouseEvents());
                      },
                      false, std::nullopt}),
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
        .pointerLocation = [this] { return pointer; },
        .reportedGlobally = &viewer,
    });
    openDrawer();

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(30, 30), QPointF(30, 30), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(viewer.windowHandle(), &press);
    EXPECT_TRUE(drawer().drawerShouldBeVisible());
}

} // namespace
} // namespace sorvan
