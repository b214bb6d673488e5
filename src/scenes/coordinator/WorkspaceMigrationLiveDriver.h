#pragma once

#include "platform/NotificationCenter.h"
#include "scenes/coordinator/WorkspaceCoordinator.h"
#include "scenes/migration/WorkspaceMigrationDriver.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace sorvan {

// What the live migration driver needs besides the Scene coordinator's own services.
struct WorkspaceMigrationLiveServices {
    // The shared workspace's notification centre: Space changes and application launches,
    // activations and terminations, each of which may change the user's viewpoint.
    std::shared_ptr<platform::NotificationCenter> workspaceNotifications;
    // The application's key window, to present a window choice over; none when unset.
    std::function<QPointer<QObject>()> keyWindow;
};

// The program's migration driver for one Scene's engine: the Scene coordinator's busy rule,
// member preparation and location checker, its window control, and the Space access's topology
// reads and background moves, with the frontmost application read from the system workspace.
// Holds the coordinator weakly: once it is gone, acquire and prepareMembers fail and release
// does nothing. Throws std::invalid_argument without a notification centre.
WorkspaceMigrationDriver liveMigrationDriver(const std::shared_ptr<WorkspaceCoordinator>& coordinator,
                                             const WorkspaceMigrationLiveServices& services);

// The factory the composition root hands the coordinator (makeMigrationDriver).
WorkspaceMigrationDriverFactory liveMigrationDriverFactory(WorkspaceMigrationLiveServices services);

} // namespace sorvan
