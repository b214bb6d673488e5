/*
 * Keeps the state that a migration run and its panel share, and sets it up in two ways: from the
 * stored journal, or for a new run. Each access here first checks for the main actor, so the
 * fields need no lock, but the state can still change wherever a coroutine awaits. `isRunning_`
 * decides who owns the shown state: once a run has begun, loading from the journal leaves
 * everything alone. `beginRun` resets what an earlier run left, and `acquireWorkspace` then
 * records the busy mark that the run has to give back.
 */
#include "scenes/migration/WorkspaceMigrationCoordinator.h"

#include "localisation/L10n.h"
#include "model/WorkspaceCatalogDocument.h"
#include "model/WorkspaceMigrationStatus.h"

#include <stdexcept>
#include <utility>

namespace sorvan {

// Objects are made here only, since the constructor is private. They must belong to a shared_ptr
// because the coroutines call shared_from_this(), which throws std::bad_weak_ptr otherwise.
std::shared_ptr<WorkspaceMigrationCoordinator>
WorkspaceMigrationCoordinator::create(std::shared_ptr<WorkspaceRepository> repository, WorkspaceMigrationDriver driver,
                                      DidCommit didCommit, MainExecutor mainActor, std::shared_ptr<Clock> clock,
                                      QString systemVersion)
{
    if (!repository || !clock)
        throw std::invalid_argument("WorkspaceMigrationCoordinator needs a repository and a clock");
    // std::make_shared cannot reach the private constructor, hence the plain new.
    return std::shared_ptr<WorkspaceMigrationCoordinator>(new WorkspaceMigrationCoordinator(
        std::move(repository), std::move(driver), std::move(didCommit), std::move(mainActor), std::move(clock),
        std::move(systemVersion)));
}

WorkspaceMigrationCoordinator::WorkspaceMigrationCoordinator(std::shared_ptr<WorkspaceRepository> repository,
                                                             WorkspaceMigrationDriver driver, DidCommit didCommit,
                                                             MainExecutor mainActor, std::shared_ptr<Clock> clock,
                                                             QString systemVersion)
    : repository_(std::move(repository)),
      driver_(std::move(driver)),
      didCommit_(std::move(didCommit)),
      mainActor_(std::move(mainActor)),
      clock_(std::move(clock)),
      systemVersion_(std::move(systemVersion))
{
}

void WorkspaceMigrationCoordinator::requireMainActor(const char* operation) const
{
    mainActor_.requireCurrent(operation);
}

void WorkspaceMigrationCoordinator::setLatestObservations(Observations observations)
{
    requireMainActor("WorkspaceMigrationCoordinator::setLatestObservations");
    latestObservations_.modify([&](Observations& stored) { stored = std::move(observations); });
}

void WorkspaceMigrationCoordinator::setLatestObservation(const QUuid& memberID,
                                                         WorkspaceMigrationWindowObservation observation)
{
    requireMainActor("WorkspaceMigrationCoordinator::setLatestObservation");
    latestObservations_.modify([&](Observations& stored) { stored.insert_or_assign(memberID, std::move(observation)); });
}

ObservationToken WorkspaceMigrationCoordinator::observeLatestObservations(std::function<void(const Observations&)> observer)
{
    requireMainActor("WorkspaceMigrationCoordinator::observeLatestObservations");
    return latestObservations_.observe(std::move(observer));
}

void WorkspaceMigrationCoordinator::setCancellationRequested(bool requested)
{
    requireMainActor("WorkspaceMigrationCoordinator::setCancellationRequested");
    cancellationRequested_ = requested;
}

std::optional<QString> WorkspaceMigrationCoordinator::message() const
{
    requireMainActor("WorkspaceMigrationCoordinator::message");
    const std::optional<L10n::Message>& content = messageContent_.value();
    if (!content)
        return std::nullopt;
    return L10n::text(*content);
}

// Example with the operation at version 2: member A is verified under 2, B is verified under 1,
// and C is verified under 2 but then failed under 2. The count is 1, because B's record is of an
// older version and C's last record is not a verification.
std::size_t WorkspaceMigrationCoordinator::verifiedMemberCount() const
{
    requireMainActor("WorkspaceMigrationCoordinator::verifiedMemberCount");
    const std::optional<WorkspaceMigrationOperation>& held = operation_.value();
    if (!held)
        return 0;
    std::size_t count = 0;
    for (const QUuid& memberID : held->intent.memberIDs()) {
        // Only the member's last record counts, and only under the version in force: an older
        // version's verification says nothing about the current draft.
        const std::optional<WorkspaceMigrationMemberProgress> latest = held->latestProgress(memberID);
        if (latest && latest->operationVersion == held->operationVersion
            && latest->phase == WorkspaceMigrationMemberPhase::verified)
            ++count;
    }
    return count;
}

Task<void> WorkspaceMigrationCoordinator::loadPendingOperation(QUuid workspaceID)
{
    // Holds the object until the coroutine ends. The coroutine frame keeps only `this`, so without
    // the copy the last owner could let go during the await and the code after it would use a
    // destroyed object.
    const std::shared_ptr<WorkspaceMigrationCoordinator> self = shared_from_this();
    requireMainActor("WorkspaceMigrationCoordinator::loadPendingOperation");
    if (isRunning_.value())
        co_return;
    workspaceID_.set(workspaceID);
    const WorkspaceCatalogDocument document = co_await repository_->latestDocument();
    // A run may have begun while the journal was read: what it shows is its own.
    if (isRunning_.value())
        co_return;

    std::optional<WorkspaceMigrationOperation> pending;
    const auto& journal = document.migrationOperations;
    // Walks from the back, where the newest entries are, and stops at the first match. For Scene X
    // and a journal of X active, X cancelled, Y active, X completed, it picks the cancelled entry.
    for (auto entry = journal.rbegin(); entry != journal.rend(); ++entry) {
        if (entry->intent.workspaceID == workspaceID && entry->status != WorkspaceMigrationStatus::completed) {
            pending = *entry;
            break;
        }
    }
    operation_.set(pending);
    requestedTarget_.set(pending ? std::optional(pending->target) : std::nullopt);
    if (!operation_.value()) {
        phase_.set(WorkspaceMigrationPhase::idle);
        messageContent_.set(std::nullopt);
        co_return;
    }
    // Completed entries were filtered out above, so what is not cancelled here is shown as paused.
    // That includes an operation stored as active, since no run is driving it now.
    phase_.set(operation_.value()->status == WorkspaceMigrationStatus::cancelled ? WorkspaceMigrationPhase::cancelled
                                                                                  : WorkspaceMigrationPhase::paused);
    // The journal is shown, never trusted: a resume checks every member again.
    messageContent_.set(L10n::Message(
        QStringLiteral("迁移待核验；上次进度仅作记录，继续时会重新检查全部成员、位置及配置版本。")));
}

// Leaves `operation_` as it is. Because `ownOperationID_` is emptied, a failure before the run
// claims an operation cannot cancel one that is merely held.
void WorkspaceMigrationCoordinator::beginRun(QUuid workspaceID, WorkspaceLocationEvidence target)
{
    requireMainActor("WorkspaceMigrationCoordinator::beginRun");
    // The watch and the observation callback carry the ID of the run they were started for, so a
    // fresh ID tells late calls of an earlier run from those of this one.
    runID_ = QUuid::createUuid();
    workspaceID_.set(workspaceID);
    requestedTarget_.set(std::move(target));
    isRunning_.set(true);
    phase_.set(WorkspaceMigrationPhase::preparing);
    messageContent_.set(std::nullopt);
    // A stop request left from the previous run would otherwise end this one at its first run
    // check.
    cancellationRequested_ = false;
    ownOperationID_.reset();
    viewpointFailure_ = nullptr;
    viewpointBaseline_.reset();
    lastViewpoint_.reset();
    currentMemberID_.set(std::nullopt);
    setLatestObservations({});
    runSelections_.clear();
}

void WorkspaceMigrationCoordinator::acquireWorkspace(const QUuid& workspaceID)
{
    requireMainActor("WorkspaceMigrationCoordinator::acquireWorkspace");
    // The order matters: if the driver throws, `acquiredWorkspaceID_` is not set for this Scene,
    // so no release is later attempted for a mark that was never made.
    driver_.acquire(workspaceID);
    acquiredWorkspaceID_ = workspaceID;
}

} // namespace sorvan
