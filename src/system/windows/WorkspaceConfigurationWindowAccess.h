#pragma once

#include "foundation/Geometry.h"
#include "foundation/Hash.h"
#include "foundation/Task.h"
#include "system/windows/WorkspaceCheckpoint.h"
#include "system/windows/records/WorkspaceApplication.h"
#include "system/windows/records/WorkspaceWindow.h"
#include "system/windows/records/WorkspaceWindowID.h"

#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

namespace sorvan {

// The window-control actor as the Scene coordinator and the location checker hold it:
// listing, inspecting, presenting, placing and raising member windows. Each operation runs on
// the actor (the synchronous ones of the actor in one step) and throws what the actor throws.
class WorkspaceConfigurationWindowAccess {
public:
    virtual ~WorkspaceConfigurationWindowAccess() = default;

    virtual Task<std::vector<WorkspaceWindow>> windows(WorkspaceApplication application, std::optional<std::int32_t> pid,
                                                       bool requireComplete) = 0;
    virtual Task<std::vector<WorkspaceWindow>> eligibleWindows(WorkspaceApplication application,
                                                               std::optional<std::int32_t> pid) = 0;
    virtual Task<std::vector<WorkspaceWindow>> configurationWindows(WorkspaceApplication application,
                                                                    std::optional<std::int32_t> pid,
                                                                    bool useMemberRule) = 0;
    virtual Task<WorkspaceWindow> inspect(WorkspaceWindowID id) = 0;
    virtual Task<WorkspaceRect> applyFrame(WorkspaceWindowID id, WorkspaceRect requested,
                                           std::optional<WorkspaceRect> current,
                                           std::optional<WorkspaceCheckpoint> checkpoint) = 0;
    virtual Task<void> setFrame(WorkspaceWindowID id, WorkspaceRect requested) = 0;
    virtual Task<WorkspaceRect> placeWindow(WorkspaceWindowID id, WorkspaceRect requested,
                                            WorkspaceCheckpoint checkpoint) = 0;
    virtual Task<void> setMinimized(bool minimized, WorkspaceWindowID id, std::optional<WorkspaceCheckpoint> checkpoint) = 0;
    virtual Task<void> preparePresentation(WorkspaceWindowID id, WorkspaceCheckpoint checkpoint) = 0;
    virtual Task<void> raise(WorkspaceWindowID id, WorkspaceCheckpoint checkpoint) = 0;
    // Tokens whose windows are known to be gone.
    virtual Task<std::unordered_set<WorkspaceWindowID, Hash>> closedWindows() = 0;
    virtual Task<bool> isProcessGone(WorkspaceWindowID id) = 0;
};

} // namespace sorvan
