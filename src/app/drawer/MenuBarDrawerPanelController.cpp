#include "app/drawer/MenuBarDrawerPanelController.h"

#include "app/drawer/DrawerGeometry.h"
#include "app/drawer/DrawerHostingContainer.h"
#include "app/drawer/DrawerSurfaceView.h"
#include "app/drawer/MenuBarDrawerPanel.h"
#include "foundation/Log.h"
#include "platform/GlobalMouseMonitor.h"
#include "platform/NotificationCenter.h"
#include "platform/ScreenMapping.h"
#include "platform/UserDefaults.h"
#include "platform/WorkspaceNotifications.h"
#include "views/WindowLevel.h"

#include <asio/post.hpp>

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QWindow>

#include <algorithm>

namespace sorvan {

namespace {

std::optional<platform::MouseEventType> monitoredType(const QEvent& event)
{
    if (event.type() == QEvent::MouseMove)
        return platform::MouseEventType::mouseMoved;
    if (event.type() != QEvent::MouseButtonPress)
        return std::nullopt;
    switch (static_cast<const QMouseEvent&>(event).button()) {
    case Qt::LeftButton: return platform::MouseEventType::leftMouseDown;
    case Qt::RightButton: return platform::MouseEventType::rightMouseDown;
    default: return platform::MouseEventType::otherMouseDown;
    }
}

QString frameText(const WorkspaceRect& frame)
{
    return QStringLiteral("(%1, %2, %3, %4)")
        .arg(frame.minX())
        .arg(frame.minY())
        .arg(frame.width())
        .arg(frame.height());
}

} // namespace

// The local monitor: the mouse-downs and moves of the drawer's own window, seen as they reach
// it, and passed on unchanged. A click in another of the program's windows is no click
// outside: only the global monitor (what lies outside all of them) puts the drawer away.
class MenuBarDrawerPanelController::LocalMouseMonitor final : public QObject {
public:
    explicit LocalMouseMonitor(std::weak_ptr<MenuBarDrawerPanelController> controller)
        : controller_(std::move(controller))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const auto controller = controller_.lock();
        if (!controller || watched != controller->panel_->windowHandle())
            return false;
        const auto type = monitoredType(*event);
        if (!type)
            return false;
        const auto& mouse = static_cast<const QMouseEvent&>(*event);
        const WorkspacePoint location = controller->services_.screenMapping->fromQt(mouse.globalPosition());
        controller->handleOutsideClick({*type, location}, controller->panel_.get());
        return false;
    }

private:
    std::weak_ptr<MenuBarDrawerPanelController> controller_;
};

std::shared_ptr<MenuBarDrawerPanelController> MenuBarDrawerPanelController::create(DrawerPanelServices services)
{
    std::shared_ptr<MenuBarDrawerPanelController> controller(new MenuBarDrawerPanelController(std::move(services)));
    controller->start();
    return controller;
}

MenuBarDrawerPanelController::MenuBarDrawerPanelController(DrawerPanelServices services)
    : services_(std::move(services))
{
    surface_ = new DrawerSurfaceView(services_.systemHasGlass, services_.userDefaults);
    panel_ = std::make_unique<MenuBarDrawerPanel>(services_.screenMapping, services_.compositing.get());
}

void MenuBarDrawerPanelController::start()
{
    const std::weak_ptr<MenuBarDrawerPanelController> weak = weak_from_this();
    panel_->setContentView(surface_);
    panel_->onCancelOperation = [weak] {
        const auto self = weak.lock();
        if (!self || (self->services_.stopOperation && self->services_.stopOperation()))
            return;
        self->hide();
    };
    panel_->onResignKey = [weak] {
        if (const auto self = weak.lock())
            self->windowDidResignKey();
    };
    // Heard inside the window's own event: acted on once it is delivered.
    panel_->onLeftScreen = [weak, executor = services_.mainExecutor] {
        asio::post(executor, [weak] {
            if (const auto self = weak.lock())
                self->windowDidLeaveScreen();
        });
    };

    if (services_.globalMouseMonitor) {
        globalMouseMonitor_ = services_.globalMouseMonitor->addMonitor([weak](const platform::MouseEvent& event) {
            if (const auto self = weak.lock())
                self->handleOutsideClick(event, nullptr);
        });
    }
    if (services_.workspaceNotifications) {
        spaceObservation_ = services_.workspaceNotifications->addObserver(
            platform::WorkspaceNotifications::activeSpaceDidChange, nullptr, [weak](const platform::Notification&) {
                if (const auto self = weak.lock())
                    self->activeSpaceDidChange();
            });
    }
    if (services_.defaultNotifications) {
        preferencesObservation_ = services_.defaultNotifications->addObserver(
            platform::UserDefaults::didChangeNotification, nullptr,
            [weak, executor = services_.mainExecutor](const platform::Notification&) {
                asio::post(executor, [weak] {
                    if (const auto self = weak.lock())
                        self->surface_->applyAppearance();
                });
            });
    }
    logDebug(lcDrawerPanel(), "Shared glass drawer initialized windowNumber=%1",
             static_cast<qint64>(panel_->winId()));
    // The native window is made by now.
    localMouseMonitor_ = std::make_unique<LocalMouseMonitor>(weak);
    if (QWindow* handle = panel_->windowHandle())
        handle->installEventFilter(localMouseMonitor_.get());
}

MenuBarDrawerPanelController::~MenuBarDrawerPanelController()
{
    drawerAnimation_.cancel();
    previewAnimation_.cancel();
    globalMouseMonitor_.reset();
    localMouseMonitor_.reset();
    spaceObservation_.reset();
    preferencesObservation_.reset();
}

void MenuBarDrawerPanelController::show(int windowCount, const WorkspaceRect& anchorFrame,
                                        const WorkspaceRect& visibleFrame)
{
    lastAnchorFrame_ = anchorFrame;
    // On a screen that shows only part of the display, the drawer fits the part shown with its
    // status item: its footer stays in sight, and its list scrolls instead.
    lastVisibleFrame_ = services_.screenMapping ? services_.screenMapping->inSightAtOnce(visibleFrame) : visibleFrame;
    lastWindowCount_ = std::max(windowCount, 0);
    if (drawerShouldBeVisible_) {
        applyTransitionFrame();
        return;
    }
    const std::uint64_t generation = ++transitionGeneration_;
    drawerShouldBeVisible_ = true;
    previewAnimation_.cancel();
    previewProgress_ = 0;
    previewShouldBeVisible_ = false;
    const bool wasVisible = panel_->isVisible();
    // A panel still closing reverses from where it is.
    if (!wasVisible)
        drawerProgress_ = 0;
    applyTransitionFrame();
    surface_->applyAppearance();
    panel_->setWindowOpacity(1);
    // An alert the drawer holds, still up from an apply that ended while it was away, comes
    // back above it with the keys.
    if (!wasVisible)
        views::presentWindow(*panel_);
    if (onVisibilityChange)
        onVisibilityChange(true);
    animateDrawer(1, generation);
    logDebug(lcDrawerPanel(), "Drawer shown windows=%1 frame=%2", lastWindowCount_, frameText(panel_->frame()));
}

void MenuBarDrawerPanelController::hide()
{
    if (!drawerShouldBeVisible_)
        return;
    drawerShouldBeVisible_ = false;
    panel_->cancelAttachedSheets();
    const std::uint64_t generation = ++transitionGeneration_;
    previewAnimation_.cancel();
    previewShouldBeVisible_ = false;
    previewProgress_ = 0;
    if (surface_->previewHost) {
        surface_->previewContent()->removeHosted();
        surface_->previewHost = nullptr;
    }
    if (onVisibilityChange)
        onVisibilityChange(false);
    animateDrawer(0, generation);
}

std::optional<WorkspaceRect> MenuBarDrawerPanelController::drawerFrame() const
{
    if (!lastAnchorFrame_ || !lastVisibleFrame_)
        return std::nullopt;
    return sorvan::drawerFrame(*lastVisibleFrame_, preferredHeight_, drawerProgress_);
}

std::optional<WorkspaceRect> MenuBarDrawerPanelController::openFrame() const
{
    if (!lastAnchorFrame_ || !lastVisibleFrame_)
        return std::nullopt;
    return sorvan::drawerFrame(*lastVisibleFrame_, preferredHeight_, 1);
}

QPointer<QWidget> MenuBarDrawerPanelController::installHostedView(std::unique_ptr<QWidget> content,
                                                                  DrawerHostingContainer& container)
{
    return container.host(std::move(content));
}

void MenuBarDrawerPanelController::handleOutsideClick(const platform::MouseEvent& event, const QWidget* eventWindow)
{
    if (!drawerShouldBeVisible_)
        return;
    updateMouseTransparency();
    // Only presses dismiss the drawer.
    if (event.type == platform::MouseEventType::mouseMoved || event.type == platform::MouseEventType::leftMouseUp)
        return;
    const WorkspacePoint pointer = pointerLocation();
    // The panel is drawn in its natural size wherever the desktop is drawn scaled: judge the
    // pointer against what is drawn, not against the frame in screen points.
    if (panel_->drawsOver(panel_->frame(), pointer))
        return;
    // The status item's own action toggles the drawer.
    if (lastAnchorFrame_ && lastAnchorFrame_->contains(pointer))
        return;
    if (hasAttachedSheetOrChild())
        return;
    if (eventWindow) {
        const QWidget* parent = eventWindow->parentWidget();
        if (eventWindow == panel_.get() || (parent && parent->window() == panel_.get()))
            return;
    }
    logDebug(lcDrawerPanel(), "Drawer dismissed after outside click type=%1", static_cast<int>(event.type));
    hide();
}

bool MenuBarDrawerPanelController::hasAttachedSheetOrChild() const
{
    if (panel_->hasAttachedSheet())
        return true;
    const QWidget* key = QApplication::activeWindow();
    if (!key || key == panel_.get())
        return false;
    const QWidget* parent = key->parentWidget();
    return parent && parent->window() == panel_.get();
}

void MenuBarDrawerPanelController::activeSpaceDidChange()
{
    if (!drawerShouldBeVisible_)
        return;
    logDebug(lcDrawerPanel(), "Drawer dismissed after active Space changed");
    hide();
}

void MenuBarDrawerPanelController::windowDidLeaveScreen()
{
    if (drawerShouldBeVisible_) {
        logDebug(lcDrawerPanel(), "Drawer dismissed after its window left the screen");
        hide();
    }
    // Nothing is left on the screen to slide away: the drawer ends closed at once, its window
    // hidden, so that the next show maps it again.
    if (panel_->isVisible()) {
        drawerAnimation_.cancel();
        finishMotion(Motion::drawer, 0, transitionGeneration_);
    }
    // A window shown again minimised would stay off the screen.
    if (panel_->isMinimized())
        panel_->setWindowState(panel_->windowState() & ~Qt::WindowMinimized);
}

void MenuBarDrawerPanelController::windowDidResignKey()
{
    logDebug(lcDrawerPanel(), "Drawer remains visible after resigning key attachedSheet=%1",
             panel_->hasAttachedSheet());
}

WorkspacePoint MenuBarDrawerPanelController::pointerLocation() const
{
    if (services_.pointerLocation)
        return services_.pointerLocation();
    return services_.screenMapping->fromQt(QCursor::pos());
}

void MenuBarDrawerPanelController::updateMouseTransparency()
{
    // Where the drawer's controls are: at its open place, while its drawing slides in.
    if (!lastAnchorFrame_ || !lastVisibleFrame_)
        return;
    const WorkspaceRect drawer = sorvan::drawerFrame(*lastVisibleFrame_, preferredHeight_, 1);
    // Clicks pass through only where the panel spans more than the drawer (the preview pane).
    // Beyond the panel the pass-through would change nothing but would outlive the pointer's
    // last seen place: a pointer that then lands on the drawer with no move this program
    // sees (a tablet, a touch, a remote desktop, or faster than the pass-through is lifted)
    // would click through the drawer.
    const WorkspacePoint pointer = pointerLocation();
    panel_->setIgnoresMouseEvents(panel_->drawsOver(panel_->frame(), pointer) && !panel_->drawsOver(drawer, pointer));
}

} // namespace sorvan
