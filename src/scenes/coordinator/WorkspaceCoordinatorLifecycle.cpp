// WorkspaceCoordinator: deleting Scenes and the migration engine of each Scene.

#include "scenes/coordinator/WorkspaceCoordinator.h"

#include "model/WorkspaceLifecycleError.h"
#include "scenes/coordinator/WorkspaceCoordinatorTexts.h"
#include "scenes/coordinator/WorkspaceMigrationViewpointCapture.h"

#include <stdexcept>
#include <utility>

namespace sorvan {

// Writes only if the status still equals the one the caller read before waiting; an empty status
// removes the entry. If a delete saw an idle Scene and a migration has started since, the
// migration's status stays.
void WorkspaceCoordinator::replaceStatusIfUnchanged(const QUuid& workspaceID, const WorkspaceRuntimeStatus& seen,
                                                    std::optional<WorkspaceRuntimeStatus> status)
{
    // Delete and save do not hold the Scene while they wait for the repository; an apply or a
    // migration may have taken it meanwhile, and its status is its busy guard.
    if (this->status(workspaceID) != seen) {
        return;
    }
    if (status) {
        statuses_[workspaceID] = std::move(*status);
    } else {
        statuses_.erase(workspaceID);
    }
}

Task<void> WorkspaceCoordinator::deleteWorkspace(QUuid workspaceID)
{
    auto body = [self = shared_from_this(), workspaceID] { return self->deleteWorkspaceOnMainActor(workspaceID); };
    return mainActor_.run(std::move(body));
}

// The busy test and the reading of the status come before the first wait, so that
// replaceStatusIfUnchanged can later tell whether another operation took the Scene in between.
Task<void> WorkspaceCoordinator::deleteWorkspaceOnMainActor(QUuid workspaceID)
{
    const std::shared_ptr<WorkspaceCoordinator> self = shared_from_this();
    if (isBusy(workspaceID)) {
        throw busyRefusal(workspaceID);
    }
    const WorkspaceRuntimeStatus seen = status(workspaceID);
    const std::optional<WorkspaceDefinition> definition = co_await repository_->workspace(workspaceID);
    if (!definition) {
        throw WorkspaceLifecycleError::workspaceNotFound(workspaceID);
    }
    // The removal carries the revision just read, tying the request to that state of the
    // definition, and a fresh ID of its own.
    WorkspaceRepositoryRequest removal{workspaceID, definition->revision, QUuid::createUuid(),
                                       WorkspaceRepositoryRequest::Change::deleteWorkspace()};
    co_await repository_->apply(std::move(removal));
    // Memory is cleared only after the repository has accepted the removal. If apply throws, the
    // selection, the mismatch mark, the migration engine and the status all remain.
    selectedWindows_.erase(workspaceID);
    locationMismatchWorkspaceIDs_.update([&](std::set<QUuid>& ids) { ids.erase(workspaceID); });
    migrationCoordinators_.erase(workspaceID);
    replaceStatusIfUnchanged(workspaceID, seen, std::nullopt);
    // Comes last, so that whoever reacts to it finds the Scene's state already cleared.
    notifyChange();
}

// Creates the engine on first request and returns the same one until the Scene is deleted. The
// driver factory is needed only for creation; an existing engine is returned without it.
std::shared_ptr<WorkspaceMigrationCoordinator> WorkspaceCoordinator::migrationCoordinator(const QUuid& workspaceID)
{
    requireMainActor("WorkspaceCoordinator::migrationCoordinator");
    if (const auto it = migrationCoordinators_.find(workspaceID); it != migrationCoordinators_.end()) {
        return it->second;
    }
    if (!makeMigrationDriver_) {
        throw std::logic_error("WorkspaceCoordinator has no migration driver factory");
    }
    auto made = WorkspaceMigrationCoordinator::create(repository_, makeMigrationDriver_(shared_from_this()),
                                                      migrationDidCommit(workspaceID), mainActor_, clock_,
                                                      operatingSystemVersion(spaces_));
    migrationCoordinators_.emplace(workspaceID, made);
    return made;
}

WorkspaceMigrationCoordinator::DidCommit WorkspaceCoordinator::migrationDidCommit(const QUuid& workspaceID)
{
    requireMainActor("WorkspaceCoordinator::migrationDidCommit");
    // The callback goes to an engine that this coordinator keeps in its map. A strong reference
    // here could make the two keep each other alive.
    std::weak_ptr<WorkspaceCoordinator> weakSelf = weak_from_this();
    // The main actor is captured by itself, so the callback can still be scheduled after the
    // coordinator is gone; the body then does nothing.
    return [weakSelf = std::move(weakSelf), workspaceID, mainActor = mainActor_](WorkspaceRepositoryCommit) {
        auto body = [weakSelf, workspaceID] {
            if (const std::shared_ptr<WorkspaceCoordinator> self = weakSelf.lock()) {
                // A committed migration ends the Scene's location mismatch, so the mark is removed
                // before the change is announced.
                self->locationMismatchWorkspaceIDs_.update([&](std::set<QUuid>& ids) { ids.erase(workspaceID); });
                self->notifyChange();
            }
        };
        return mainActor.run(std::move(body));
    };
}

// This is the live map, not a copy: migrationCoordinator adds to it and deleting a Scene removes
// from it, so an iterator should not be kept across a wait.
const std::map<QUuid, std::shared_ptr<WorkspaceMigrationCoordinator>>&
WorkspaceCoordinator::migrationCoordinators() const
{
    requireMainActor("WorkspaceCoordinator::migrationCoordinators");
    return migrationCoordinators_;
}

} // namespace sorvan
