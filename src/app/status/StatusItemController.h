#pragma once

#include "app/drawer/MenuBarDrawerPanelController.h"
#include "foundation/MainExecutor.h"
#include "foundation/Observable.h"
#include "platform/StatusBar.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace sorvan::platform {
class DisplayServices;
class NotificationCenter;
class ScreenList;
class UserDefaults;
} // namespace sorvan::platform

namespace sorvan {

class StatusItemOverview;

// The callbacks the drawer's content is built with: the hovered file-manager window (its
// source window number, or none) and each new accessibility authorization.
using HoveredWindowHandler = std::function<void(std::optional<std::int64_t> sourceWindowID)>;
using AuthorizationHandler = std::function<void(bool authorized)>;

// What the composition root builds the status item over.
struct StatusItemServices {
    MainExecutor mainActor;
    std::shared_ptr<StatusItemOverview> overview;
    std::shared_ptr<platform::StatusBar> statusBar;
    std::shared_ptr<platform::ScreenList> screens;
    std::shared_ptr<platform::DisplayServices> displays;
    // The shared workspace's centre (applications and Spaces) and the default centre
    // (screens and user defaults).
    std::shared_ptr<platform::NotificationCenter> workspaceNotifications;
    std::shared_ptr<platform::NotificationCenter> defaultNotifications;
    std::shared_ptr<platform::UserDefaults> userDefaults;
    // The services of the drawer this controller makes and owns.
    DrawerPanelServices drawer;
    // The drawer's whole content, built once with the controller's two callbacks.
    std::function<std::unique_ptr<QWidget>(HoveredWindowHandler, AuthorizationHandler)> makeDrawerContent;
    // The detached preview of one file-manager window; null or returning null: no preview.
    std::function<std::unique_ptr<QWidget>(std::int64_t sourceWindowID)> makeFinderPreview;
    // Whether the application is the active one (for the log); null: never.
    std::function<bool()> isApplicationActive;
};

// Sorvan's item in the menu bar and the owner of the drawer: a mouse-down on the item opens
// the drawer at the item's screen or closes it; system events become calls on the overview
// store (applications and Spaces resynchronise the notification monitor and refresh only
// while the drawer is shown; screens and Spaces rebind Scenes whose desktop vanished); every
// user-defaults change re-applies the window-preview preference. Main actor only; owned by
// shared_ptr, and no callback it handed out acts after it is gone.
class StatusItemController final : public std::enable_shared_from_this<StatusItemController> {
public:
    static constexpr double authorizedDrawerHeight = 720;
    static constexpr double unauthorizedDrawerHeight = 460;

    static std::shared_ptr<StatusItemController> create(StatusItemServices services);
    ~StatusItemController();
    StatusItemController(const StatusItemController&) = delete;
    StatusItemController& operator=(const StatusItemController&) = delete;

    // The item's template image: two short bars side by side over one tall bar.
    static platform::StatusItemImage templateImage();

    void showDrawer();
    void toggleDrawer();

    // Observer entries; the notifications' contents are not read.
    void windowVisibilityDidChange();
    void screensDidChange();
    void sceneDesktopsDidChange();

    // The callbacks handed to the drawer's content and to the drawer.
    void handleHoveredWindowChange(std::optional<std::int64_t> sourceWindowID);
    void handleAuthorizationChange(bool authorized);
    void handleDrawerVisibilityChange(bool visible);

    void applyPreviewPreference();

    const std::shared_ptr<platform::StatusItem>& statusItem() const { return statusItem_; }
    MenuBarDrawerPanelController& drawerPanelController() const { return *drawerPanelController_; }
    const std::optional<std::uint32_t>& drawerDisplayID() const { return drawerDisplayID_; }

private:
    explicit StatusItemController(StatusItemServices services);
    void start();
    void configureStatusItem();
    void configureDrawerContent();
    void configureButtonLabel();
    void registerObservers();
    // Sets the drawer's height bound; re-lays out an open drawer when it changed.
    void applyDrawerHeight(bool authorized);
    bool isApplicationActive() const;
    void forgetDrawerDisplay();
    // Starts a main-actor task awaiting one operation of the overview.
    void startOverviewTask(Task<void> (StatusItemOverview::*operation)());

    StatusItemServices services_;
    std::shared_ptr<platform::StatusItem> statusItem_;
    std::shared_ptr<MenuBarDrawerPanelController> drawerPanelController_;
    ObservationToken preferencesObservation_;
    std::vector<ObservationToken> observers_;
    std::optional<std::uint32_t> drawerDisplayID_;
};

} // namespace sorvan
