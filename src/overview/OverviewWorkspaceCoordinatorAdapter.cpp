/*
 * Lets the overview reach the Scene coordinator through its narrow interface, forwarding each call
 * to the one shared coordinator. Only the editor query and apply add something of their own: a
 * lookup among the editors, and fixed arguments for what a card cannot supply.
 */
#include "overview/OverviewWorkspaceCoordinatorAdapter.h"

#include "scenes/coordinator/WorkspaceCoordinator.h"

#include <stdexcept>
#include <utility>

namespace sorvan {

OverviewWorkspaceCoordinatorAdapter::OverviewWorkspaceCoordinatorAdapter(
    std::shared_ptr<WorkspaceCoordinator> coordinator)
    : coordinator_(std::move(coordinator))
{
    // Tests the member, since the parameter was emptied by the move; the other methods rely on
    // this and dereference it unchecked.
    if (!coordinator_)
        throw std::invalid_argument("OverviewWorkspaceCoordinatorAdapter needs a coordinator");
}

const std::map<QUuid, WorkspaceRuntimeStatus>& OverviewWorkspaceCoordinatorAdapter::statuses() const
{
    return coordinator_->statuses();
}

bool OverviewWorkspaceCoordinatorAdapter::isEditorOpen(const QUuid& workspaceID) const
{
    const auto& editors = coordinator_->editors();
    const auto found = editors.find(workspaceID);
    // A missing entry, an entry with a null editor and an editor that is not open all count as not
    // open.
    return found != editors.end() && found->second && found->second->isOpen();
}

Task<void> OverviewWorkspaceCoordinatorAdapter::openEditor(std::optional<QUuid> workspaceID)
{
    return coordinator_->openEditor(workspaceID);
}

Task<std::vector<QString>> OverviewWorkspaceCoordinatorAdapter::apply(QUuid workspaceID,
                                                                       std::function<bool()> stoppedBeforeStart)
{
    // Progress goes to a callable that ignores its text, while stoppedBeforeStart is handed on for
    // the coordinator to ask.
    return coordinator_->apply(workspaceID, std::nullopt, nullptr, [](const QString&) {},
                               std::move(stoppedBeforeStart));
}

void OverviewWorkspaceCoordinatorAdapter::cancelApply(QUuid workspaceID)
{
    coordinator_->cancelApply(workspaceID);
}

Task<void> OverviewWorkspaceCoordinatorAdapter::deleteWorkspace(QUuid workspaceID)
{
    return coordinator_->deleteWorkspace(workspaceID);
}

Task<void> OverviewWorkspaceCoordinatorAdapter::rebindDeletedDesktopWorkspaces()
{
    return coordinator_->rebindDeletedDesktopWorkspaces();
}

} // namespace sorvan
