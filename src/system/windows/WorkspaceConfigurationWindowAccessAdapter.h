/*
 * Declares a pass-through that lets holders of the access interface reach the window-control actor
 * without knowing its type. The methods return Tasks, so a result or an error reaches the caller
 * when it awaits them. The pointer to the actor is the only state, fixed by the constructor.
 */
#pragma once

#include "system/windows/WorkspaceConfigurationWindowAccess.h"

#include <memory>

namespace sorvan {

// A declaration is enough for the shared pointer; only the code that calls the actor needs the
// full type.
class WorkspaceWindowAccess;

// The window-control actor behind the interface the Scene coordinator and its location
// checker hold: each operation is the actor's own, run on the actor, with the synchronous
// ones run there in one step.
class WorkspaceConfigurationWindowAccessAdapter final : public WorkspaceConfigurationWindowAccess {
public:
    // Throws std::invalid_argument when access is null.
    explicit WorkspaceConfigurationWindowAccessAdapter(std::shared_ptr<WorkspaceWindowAccess> access);

    Task<std::vector<WorkspaceWindow>> windows(WorkspaceApplication application, std::optional<std::int32_t> pid,
                                               bool requireComplete) override;
    Task<std::vector<WorkspaceWindow>> eligibleWindows(WorkspaceApplication application,
                                                       std::optional<std::int32_t> pid) override;
    Task<std::vector<WorkspaceWindow>> configurationWindows(WorkspaceApplication application,
                                                            std::optional<std::int32_t> pid,
                                                            bool useMemberRule) override;
    Task<WorkspaceWindow> inspect(WorkspaceWindowID id) override;
    // Both optionals may be empty and reach the actor that way.
    Task<WorkspaceRect> applyFrame(WorkspaceWindowID id, WorkspaceRect requested, std::optional<WorkspaceRect> current,
                                   std::optional<WorkspaceCheckpoint> checkpoint) override;
    Task<void> setFrame(WorkspaceWindowID id, WorkspaceRect requested) override;
    Task<WorkspaceRect> placeWindow(WorkspaceWindowID id, WorkspaceRect requested, WorkspaceCheckpoint checkpoint) override;
    Task<void> setMinimized(bool minimized, WorkspaceWindowID id, std::optional<WorkspaceCheckpoint> checkpoint) override;
    Task<void> preparePresentation(WorkspaceWindowID id, WorkspaceCheckpoint checkpoint) override;
    Task<void> raise(WorkspaceWindowID id, WorkspaceCheckpoint checkpoint) override;
    // The set is a copy made when the actor runs the call, so windows retired later are not in it.
    Task<std::unordered_set<WorkspaceWindowID, Hash>> closedWindows() override;
    Task<bool> isProcessGone(WorkspaceWindowID id) override;

private:
    // Not null once the constructor has returned; the methods rely on that.
    std::shared_ptr<WorkspaceWindowAccess> access_;
};

} // namespace sorvan
