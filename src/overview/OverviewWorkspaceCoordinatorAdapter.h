#pragma once

#include "overview/OverviewWorkspaceCoordinating.h"

#include <memory>

namespace sorvan {

class WorkspaceCoordinator;

// The overview's view of the one Scene coordinator. Applying from a card passes no screen,
// no window to show the chooser over and no progress receiver: those belong to the editor.
class OverviewWorkspaceCoordinatorAdapter final : public OverviewWorkspaceCoordinating {
public:
    // Throws std::invalid_argument without a coordinator.
    explicit OverviewWorkspaceCoordinatorAdapter(std::shared_ptr<WorkspaceCoordinator> coordinator);

    const std::map<QUuid, WorkspaceRuntimeStatus>& statuses() const override;
    bool isEditorOpen(const QUuid& workspaceID) const override;
    Task<void> openEditor(std::optional<QUuid> workspaceID) override;
    Task<std::vector<QString>> apply(QUuid workspaceID, std::function<bool()> stoppedBeforeStart) override;
    void cancelApply(QUuid workspaceID) override;
    Task<void> deleteWorkspace(QUuid workspaceID) override;
    Task<void> rebindDeletedDesktopWorkspaces() override;

private:
    std::shared_ptr<WorkspaceCoordinator> coordinator_;
};

} // namespace sorvan
