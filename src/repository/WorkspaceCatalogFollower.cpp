#include "repository/WorkspaceCatalogFollower.h"

#include "foundation/Clock.h"
#include "foundation/TaskHandle.h"
#include "repository/WorkspaceRepository.h"

#include <utility>

namespace sorvan {

WorkspaceCatalogFollower::WorkspaceCatalogFollower(std::weak_ptr<WorkspaceRepository> repository, Executor main,
                                                   std::shared_ptr<Clock> clock, std::chrono::milliseconds quietTime)
    : repository_(std::move(repository)), main_(std::move(main)), clock_(std::move(clock)), quietTime_(quietTime)
{
}

void WorkspaceCatalogFollower::changed()
{
    spawn(main_, follow(weak_from_this(), ++changes_));
}

Task<void> WorkspaceCatalogFollower::follow(std::weak_ptr<WorkspaceCatalogFollower> weak, std::uint64_t change)
{
    std::shared_ptr<Clock> clock;
    std::chrono::milliseconds quietTime{};
    std::shared_ptr<WorkspaceRepository> repository;
    if (const std::shared_ptr<WorkspaceCatalogFollower> self = weak.lock()) {
        clock = self->clock_;
        quietTime = self->quietTime_;
        repository = self->repository_.lock();
    }
    if (!repository)
        co_return;
    const WorkspaceRepository::ElsewhereReload found = co_await repository->reloadIfChangedElsewhereOrWait();
    if (found != WorkspaceRepository::ElsewhereReload::notReadYet)
        co_return;
    // Neither is held while the file stays quiet.
    repository.reset();
    co_await clock->sleep(quietTime);
    const std::shared_ptr<WorkspaceCatalogFollower> self = weak.lock();
    // A later change reads the file again itself.
    if (!self || self->changes_ != change)
        co_return;
    repository = self->repository_.lock();
    if (!repository)
        co_return;
    co_await repository->reloadIfChangedElsewhere();
}

} // namespace sorvan
