/*
 * Ties the status bar item to the drawer panel: a mouse-down on the item shows or hides the
 * drawer, placed by the item's frame and screen. Creation wires the item, the drawer's content and
 * the observers, in that order. From then on, mouse-downs, workspace and screen notifications, and
 * the content's own callbacks arrive through weak pointers and end in calls on the panel
 * controller or the overview model. The overview's longer operations run as tasks on the main
 * actor's executor, and the handlers return without waiting for them. The display the drawer was
 * opened on is remembered here and in the overview, and both are cleared together when the drawer
 * hides or that display goes away.
 */
#include "app/status/StatusItemController.h"

#include "app/settings/WindowPreviewPreference.h"
#include "app/status/StatusItemOverview.h"
#include "app/drawer/DrawerSurfaceView.h"
#include "foundation/Log.h"
#include "foundation/TaskHandle.h"
#include "platform/ApplicationNotifications.h"
#include "platform/DisplayServices.h"
#include "platform/NotificationCenter.h"
#include "platform/ScreenList.h"
#include "platform/UserDefaults.h"
#include "platform/WorkspaceNotifications.h"
#include "system/spaces/WorkspaceLocationContext.h"

#include <asio/post.hpp>

#include <stdexcept>

namespace sorvan {

namespace {

// The button acts on left mouse-downs only: the event mask of that one kind.
constexpr unsigned leftMouseDownMask = 2;

// For log lines: origin, then size, so a rectangle at (1, 1.5) sized 8 by 4.5 reads {{1, 1.5}, {8,
// 4.5}}.
QString rectText(const WorkspaceRect& rect)
{
    return QStringLiteral("{{%1, %2}, {%3, %4}}").arg(rect.origin.x).arg(rect.origin.y).arg(rect.width()).arg(rect.height());
}

// None when the screen's description has no such entry or the entry is not a number. Callers
// compare the optionals directly, so a screen without a number never equals a known display.
std::optional<std::uint32_t> screenNumber(const platform::Screen& screen)
{
    const platform::Value* number = screen.deviceDescription.find(platform::ScreenDeviceKey::screenNumber);
    if (!number || !number->number())
        return std::nullopt;
    return number->number()->uint32Value();
}

// Takes the overview by value: the coroutine's frame then holds a reference to it until the
// operation has finished, even if the controller is gone by then.
Task<void> awaitOperation(std::shared_ptr<StatusItemOverview> overview, Task<void> (StatusItemOverview::*operation)())
{
    co_await ((*overview).*operation)();
}

} // namespace

// Construction has two steps because start() hands out weak_from_this(), which is empty until a
// shared_ptr owns the object. The required services are checked first, since the constructor and
// start() dereference them unchecked; the notification centres, the preview factory and the
// activity query may be null.
std::shared_ptr<StatusItemController> StatusItemController::create(StatusItemServices services)
{
    if (!services.overview || !services.statusBar || !services.screens || !services.displays ||
        !services.userDefaults || !services.makeDrawerContent)
        throw std::invalid_argument("StatusItemController needs the overview, status bar, screens, displays, user "
                                    "defaults and the drawer's content");
    // Has to come before the services are moved into the controller on the next line.
    services.mainActor.requireCurrent("StatusItemController");
    std::shared_ptr<StatusItemController> controller(new StatusItemController(std::move(services)));
    controller->start();
    return controller;
}

// The later members read services_, not the parameter, which has been moved from by then;
// services_ must therefore stay the first of the three to be initialised.
StatusItemController::StatusItemController(StatusItemServices services)
    : services_(std::move(services)),
      statusItem_(services_.statusBar->addItem()),
      drawerPanelController_(MenuBarDrawerPanelController::create(services_.drawer))
{
}

StatusItemController::~StatusItemController()
{
    // The drawer may outlive this controller in a pending task; it must not call back.
    drawerPanelController_->onVisibilityChange = nullptr;
    if (statusItem_)
        statusItem_->setMouseDownAction(nullptr);
}

// Three plates on an 18 by 18 canvas, one unit apart: the first two span x 1 to 9 and 10 to 17 and
// end at y 6, and the third starts at y 7, straddling the gap between them.
platform::StatusItemImage StatusItemController::templateImage()
{
    return platform::StatusItemImage{
        WorkspaceSize{18, 18},
        {platform::RoundedRectangle{WorkspaceRect{1, 1.5, 8, 4.5}, 1},
         platform::RoundedRectangle{WorkspaceRect{10, 1.5, 7, 4.5}, 1},
         platform::RoundedRectangle{WorkspaceRect{6.5, 7, 5, 9.5}, 1}},
        QStringLiteral("Sorvan"),
    };
}

// Runs once, from create(). The preference is applied before the content is made, so the overview
// already has the right setting when the factory runs.
void StatusItemController::start()
{
    applyPreviewPreference();
    if (services_.defaultNotifications) {
        const std::weak_ptr<StatusItemController> weak = weak_from_this();
        const Executor executor = services_.mainActor.executor();
        // The observer itself only posts; the preference is read when the posted work runs on the
        // main actor's executor, so it sees the value stored at that moment.
        preferencesObservation_ = services_.defaultNotifications->addObserver(
            platform::UserDefaults::didChangeNotification, nullptr, [weak, executor](const platform::Notification&) {
                asio::post(executor, [weak] {
                    if (const auto self = weak.lock())
                        self->applyPreviewPreference();
                });
            });
    }
    logDebug(lcStatusItem(), "StatusItemController initialized");
    configureStatusItem();
    configureDrawerContent();
    configureButtonLabel();
    services_.overview->synchronizeWindowNotifications();
    registerObservers();
    spawn(services_.mainActor.executor(),
          awaitOperation(services_.overview, &StatusItemOverview::rebindScenesAfterDesktopChange));
}

void StatusItemController::configureStatusItem()
{
    // Not fatal: start() carries on with the content and the observers, and showDrawer() checks
    // for the item again.
    if (!statusItem_) {
        logError(lcStatusItem(), "Status item configuration failed: statusItem.button is nil");
        return;
    }
    statusItem_->setImage(templateImage());
    const std::weak_ptr<StatusItemController> weak = weak_from_this();
    statusItem_->setMouseDownAction([weak] {
        if (const auto self = weak.lock())
            self->toggleDrawer();
    });
    // A new item's button sends nothing before its action is set.
    logDebug(lcStatusItem(), "Status item configured previousEventMask=%1 currentEventMask=%2", 0, leftMouseDownMask);
}

void StatusItemController::configureDrawerContent()
{
    const std::weak_ptr<StatusItemController> weak = weak_from_this();
    HoveredWindowHandler hovered = [weak](std::optional<std::int64_t> sourceWindowID) {
        if (const auto self = weak.lock())
            self->handleHoveredWindowChange(sourceWindowID);
    };
    AuthorizationHandler authorization = [weak](bool authorized) {
        if (const auto self = weak.lock())
            self->handleAuthorizationChange(authorized);
    };
    // The handlers go in with the factory call, so the content can report hovering and
    // authorization without knowing this class. A null result leaves the list host unset, but the
    // visibility callback below is still installed.
    std::unique_ptr<QWidget> content = services_.makeDrawerContent(std::move(hovered), std::move(authorization));
    DrawerSurfaceView& surface = drawerPanelController_->surface();
    if (content)
        surface.listHost = MenuBarDrawerPanelController::installHostedView(std::move(content), *surface.listContent());
    drawerPanelController_->onVisibilityChange = [weak](bool visible) {
        if (const auto self = weak.lock())
            self->handleDrawerVisibilityChange(visible);
    };
}

void StatusItemController::configureButtonLabel()
{
    if (statusItem_)
        statusItem_->setAccessibilityLabel(QStringLiteral("Sorvan"));
}

void StatusItemController::registerObservers()
{
    using platform::WorkspaceNotifications;
    const std::weak_ptr<StatusItemController> weak = weak_from_this();
    // Adapts a member function without arguments to an observer. It captures the controller
    // weakly, so a registration does not keep it alive and a late notification does nothing.
    const auto entry = [weak](void (StatusItemController::*handler)()) {
        return [weak, handler](const platform::Notification&) {
            if (const auto self = weak.lock())
                ((*self).*handler)();
        };
    };
    if (const auto& center = services_.workspaceNotifications) {
        for (const QString& name :
             {WorkspaceNotifications::activeSpaceDidChange, WorkspaceNotifications::didLaunchApplication,
              WorkspaceNotifications::didTerminateApplication, WorkspaceNotifications::didHideApplication,
              WorkspaceNotifications::didUnhideApplication, WorkspaceNotifications::didActivateApplication})
            observers_.push_back(center->addObserver(name, nullptr, entry(&StatusItemController::windowVisibilityDidChange)));
    }
    if (const auto& center = services_.defaultNotifications) {
        observers_.push_back(center->addObserver(platform::ApplicationNotifications::didChangeScreenParameters,
                                                 nullptr, entry(&StatusItemController::screensDidChange)));
        // The open drawer follows the person's switch in the system's settings, as Settings does.
        observers_.push_back(center->addObserver(platform::ApplicationNotifications::accessibilityTrustDidChange,
                                                 nullptr, entry(&StatusItemController::windowVisibilityDidChange)));
    }
    // A second observer for a space change, beside the one in the list above: that one refreshes
    // windows only while the drawer is open, whereas scenes must be bound again even when it is
    // closed.
    if (const auto& center = services_.workspaceNotifications) {
        observers_.push_back(center->addObserver(WorkspaceNotifications::activeSpaceDidChange, nullptr,
                                                 entry(&StatusItemController::sceneDesktopsDidChange)));
    }
}

// Called at start and after each change of the defaults, whichever key changed, so it must stay
// harmless to repeat. Switching previews off removes one already showing; switching them on shows
// nothing until the next hover report.
void StatusItemController::applyPreviewPreference()
{
    const bool enabled = windowPreviewEnabled(*services_.userDefaults);
    services_.overview->setWindowPreviewEnabled(enabled);
    if (!enabled)
        drawerPanelController_->hidePreview();
}

// The item, its frame and its screen are resolved before anything is changed, so an early return
// leaves the display and the height as they were.
void StatusItemController::showDrawer()
{
    if (!statusItem_) {
        logError(lcStatusItem(), "toggleDrawer aborted: statusItem.button is nil");
        return;
    }
    const std::optional<WorkspaceRect> anchor = statusItem_->frame();
    if (!anchor) {
        logError(lcStatusItem(), "toggleDrawer aborted: statusItem.button.window is nil");
        return;
    }
    const std::optional<platform::Screen> screen = statusItem_->screen();
    if (!screen) {
        logError(lcStatusItem(), "toggleDrawer aborted: statusItem.button.window.screen is nil");
        return;
    }
    logDebug(lcStatusItem(), "toggleDrawer resolved anchor=%1 visibleFrame=%2", rectText(*anchor),
             rectText(screen->visibleFrame));
    drawerDisplayID_ = screenNumber(*screen);
    // The overview must know the display before it reads the topology, and the height must be
    // settled before show(), so that the panel opens at its final size.
    services_.overview->setDrawerDisplayID(WorkspaceLocationContext::displayKeyForScreen(screen, *services_.displays));
    services_.overview->readDesktopTopology();
    applyDrawerHeight(services_.overview->isAccessibilityAuthorized());
    drawerPanelController_->show(0, *anchor, screen->visibleFrame);
    logDebug(lcStatusItem(), "toggleDrawer returned from show panelVisible=%1 appActive=%2",
             drawerPanelController_->drawerShouldBeVisible(), isApplicationActive());
}

void StatusItemController::toggleDrawer()
{
    // The platform's item hands its action no event.
    logDebug(lcStatusItem(), "toggleDrawer entered eventType=%1 panelVisible=%2 appActive=%3", 0,
             drawerPanelController_->drawerShouldBeVisible(), isApplicationActive());
    if (drawerPanelController_->drawerShouldBeVisible()) {
        logDebug(lcStatusItem(), "toggleDrawer requests hide");
        drawerPanelController_->hide();
        return;
    }
    showDrawer();
}

// The notification subscriptions are brought up to date even while the drawer is closed; the
// window refresh is spent only on an open one.
void StatusItemController::windowVisibilityDidChange()
{
    services_.overview->synchronizeWindowNotifications();
    if (drawerPanelController_->drawerShouldBeVisible())
        startOverviewTask(&StatusItemOverview::handleWindowVisibilityChange);
}

void StatusItemController::screensDidChange()
{
    startOverviewTask(&StatusItemOverview::rebindScenesAfterDesktopChange);
    if (!drawerPanelController_->drawerShouldBeVisible())
        return;
    // With the drawer opened on display 2 and screens 1 and 3 left, nothing matches and the
    // display is forgotten; the drawer itself is not hidden here. Without a remembered display
    // there is nothing to check.
    if (drawerDisplayID_) {
        bool present = false;
        for (const platform::Screen& screen : services_.screens->screens())
            present = present || screenNumber(screen) == drawerDisplayID_;
        if (!present)
            forgetDrawerDisplay();
    }
    // Comes after the check, so that the refresh is started with a vanished display already
    // cleared.
    startOverviewTask(&StatusItemOverview::refreshAfterChange);
}

void StatusItemController::sceneDesktopsDidChange()
{
    startOverviewTask(&StatusItemOverview::rebindScenesAfterDesktopChange);
}

// showDrawer() sets the display before it calls show(), so a refresh started from there already
// has it. Hiding drops it, whichever way the drawer was closed.
void StatusItemController::handleDrawerVisibilityChange(bool visible)
{
    services_.overview->setDrawerPresentationActive(visible);
    if (visible)
        startOverviewTask(&StatusItemOverview::refreshAfterChange);
    else
        forgetDrawerDisplay();
}

// Each case without a preview falls through to hiding the current one: previews switched off, no
// window under the pointer, no factory, or a factory that returns null.
void StatusItemController::handleHoveredWindowChange(std::optional<std::int64_t> sourceWindowID)
{
    if (services_.overview->isWindowPreviewEnabled() && sourceWindowID && services_.makeFinderPreview) {
        if (std::unique_ptr<QWidget> preview = services_.makeFinderPreview(*sourceWindowID)) {
            drawerPanelController_->showPreview(std::move(preview));
            return;
        }
    }
    drawerPanelController_->hidePreview();
}

void StatusItemController::handleAuthorizationChange(bool authorized)
{
    applyDrawerHeight(authorized);
}

// An unchanged height returns early, so repeated authorization reports do not lay out the panel
// again. While the drawer is closed the new height is just stored, for the next show().
void StatusItemController::applyDrawerHeight(bool authorized)
{
    const double height = authorized ? authorizedDrawerHeight : unauthorizedDrawerHeight;
    if (drawerPanelController_->preferredHeight() == height)
        return;
    drawerPanelController_->setPreferredHeight(height);
    if (drawerPanelController_->drawerShouldBeVisible())
        drawerPanelController_->applyTransitionFrame();
}

// A missing query counts as inactive. The answer is used for log lines here and decides nothing.
bool StatusItemController::isApplicationActive() const
{
    return services_.isApplicationActive && services_.isApplicationActive();
}

// The topology is read again last, so that it is taken with no drawer display set.
void StatusItemController::forgetDrawerDisplay()
{
    drawerDisplayID_.reset();
    services_.overview->setDrawerDisplayID(std::nullopt);
    services_.overview->readDesktopTopology();
}

// Nothing waits for the task or keeps a handle to it, so operations started one after another may
// overlap wherever they suspend.
void StatusItemController::startOverviewTask(Task<void> (StatusItemOverview::*operation)())
{
    spawn(services_.mainActor.executor(), awaitOperation(services_.overview, operation));
}

} // namespace sorvan
