#pragma once

#include "foundation/Geometry.h"
#include "system/finder/NSErrorSnapshot.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace sorvan::platform {
class UserDirectories;
}

namespace sorvan {

struct AppEnvironment;
class DrawerAlertPresenter;
class FileWatch;
class WorkspaceCatalogFollower;
class OverviewPreviewScheduler;
class OverviewStore;
class OverviewStoreBridge;
class WindowCatalog;
class WindowConsoleStore;
class WindowNotificationMonitor;
class WorkspaceCoordinator;
class WorkspaceRepository;
class WorkspaceSessionRegistering;
class WorkspaceWindowAccess;

// The composition root: every service of the program, made once at launch in dependency
// order and connected. A Scene catalog that cannot be loaded does not stop the program: its
// error is kept as a snapshot, the repository and the coordinator are then absent, and the
// drawer reports Scene data as unavailable. The monitor's events and the coordinator's
// changes reach the overview store through callbacks that hold it weakly. It runs nothing
// after construction. Main actor only.
class AppServices {
public:
    // The user's first Application Support folder, or the home folder's "Library/Application
    // Support" when the file manager names none, with "Sorvan" appended. Nothing is created.
    static QUrl makeWorkspaceDirectoryURL(const platform::UserDirectories& directories);
    // The notification log in the user's home folder.
    static QString notificationLogPath(const platform::UserDirectories& directories);

    AppServices(const AppEnvironment& environment, QUrl workspaceDirectoryURL);
    ~AppServices();
    AppServices(const AppServices&) = delete;
    AppServices& operator=(const AppServices&) = delete;

    const std::shared_ptr<WorkspaceWindowAccess>& workspaceWindowAccess() const { return workspaceWindowAccess_; }
    const std::shared_ptr<WindowCatalog>& windowCatalog() const { return windowCatalog_; }
    const std::shared_ptr<WorkspaceRepository>& workspaceRepository() const { return workspaceRepository_; }
    const std::shared_ptr<WorkspaceSessionRegistering>& workspaceSessionControllers() const
    {
        return workspaceSessionControllers_;
    }
    const std::shared_ptr<WorkspaceCoordinator>& workspaceCoordinator() const { return workspaceCoordinator_; }
    const std::shared_ptr<WindowConsoleStore>& finderStore() const { return finderStore_; }
    const std::shared_ptr<OverviewStore>& overviewStore() const { return overviewStore_; }
    const QUrl& workspaceDirectoryURL() const { return workspaceDirectoryURL_; }
    const std::optional<NSErrorSnapshot>& repositoryInitializationFailure() const
    {
        return repositoryInitializationFailure_;
    }
    const std::shared_ptr<OverviewPreviewScheduler>& previewScheduler() const { return previewScheduler_; }
    const std::shared_ptr<WindowNotificationMonitor>& notificationMonitor() const { return notificationMonitor_; }
    // The overview store's operations as the status item and the callbacks reach them; they
    // do nothing once the store is gone.
    const std::shared_ptr<OverviewStoreBridge>& overviewBridge() const { return overviewBridge_; }
    // The overview's alerts; the delegate sets the drawer as their parent.
    const std::shared_ptr<DrawerAlertPresenter>& alertPresenter() const { return alertPresenter_; }

    // Where the drawer stands when open, for the editors to open clear of it; the delegate
    // sets it once the drawer exists.
    void setDrawerFrame(std::function<std::optional<WorkspaceRect>()> drawerFrame)
    {
        *drawerFrame_ = std::move(drawerFrame);
    }

    // The coordinator's change callback: a refresh of the store, while it exists.
    static void scheduleOverviewRefresh(const std::shared_ptr<OverviewStoreBridge>& bridge);

private:
    std::shared_ptr<WorkspaceWindowAccess> workspaceWindowAccess_;
    std::shared_ptr<WindowCatalog> windowCatalog_;
    std::shared_ptr<WorkspaceRepository> workspaceRepository_;
    std::shared_ptr<WorkspaceSessionRegistering> workspaceSessionControllers_;
    std::shared_ptr<WorkspaceCoordinator> workspaceCoordinator_;
    std::shared_ptr<WindowConsoleStore> finderStore_;
    std::shared_ptr<OverviewStore> overviewStore_;
    QUrl workspaceDirectoryURL_;
    std::optional<NSErrorSnapshot> repositoryInitializationFailure_;
    std::shared_ptr<OverviewPreviewScheduler> previewScheduler_;
    std::shared_ptr<WindowNotificationMonitor> notificationMonitor_;
    std::shared_ptr<OverviewStoreBridge> overviewBridge_;
    std::shared_ptr<DrawerAlertPresenter> alertPresenter_;
    // Another writer's change of the catalog file reaches the drawer without waiting for a save.
    std::shared_ptr<WorkspaceCatalogFollower> catalogFollower_;
    std::unique_ptr<FileWatch> catalogWatch_;
    std::shared_ptr<std::function<std::optional<WorkspaceRect>()>> drawerFrame_ =
        std::make_shared<std::function<std::optional<WorkspaceRect>()>>();
};

} // namespace sorvan
