// Changes of a migration outside its run: stopping it and replacing the layout it applies.

#include "repository/WorkspaceRepository.h"

#include "repository/WorkspaceRepositoryError.h"
#include "repository/WorkspaceRevision.h"

namespace sorvan {

Task<WorkspaceMigrationOperation> WorkspaceRepository::cancelMigration(QUuid operationID,
                                                                       std::uint64_t expectedVersion, QDateTime date)
{
    return onActor([self = shared_from_this(), operationID, expectedVersion, date = std::move(date)] {
        return self->cancelMigrationOnActor(operationID, expectedVersion, date);
    });
}

Task<WorkspaceMigrationOperation> WorkspaceRepository::replaceMigrationDraft(QUuid operationID,
                                                                             std::uint64_t expectedVersion,
                                                                             WorkspaceMigrationDraft draft,
                                                                             QDateTime date)
{
    return onActor([self = shared_from_this(), operationID, expectedVersion, draft = std::move(draft),
                    date = std::move(date)] {
        return self->replaceMigrationDraftOnActor(operationID, expectedVersion, draft, date);
    });
}

// Neither the run nor the Scene's revision is checked, so a migration left over from an earlier
// run, or one whose Scene has changed since, can still be stopped.
WorkspaceMigrationOperation WorkspaceRepository::cancelMigrationOnActor(const QUuid& operationID,
                                                                       std::uint64_t expectedVersion,
                                                                       const QDateTime& date)
{
    // Cancelling does not raise the version, so a repeated call with the same version finds the
    // entry again. It is then returned without a commit, and its first cancellation date stays.
    const std::size_t index = activeMigrationIndex(operationID, expectedVersion);
    const WorkspaceMigrationOperation& stored = latestDocument_.migrationOperations[index];
    // Decided from the stored status, not from the caller's copy.
    if (stored.status == WorkspaceMigrationStatus::cancelled)
        return stored;
    // A completed migration has already changed the Scene, and marking it cancelled would not undo
    // that.
    if (stored.status == WorkspaceMigrationStatus::completed)
        throw WorkspaceRepositoryError::migrationNotActive(operationID);

    WorkspaceCatalogDocument next = latestDocument_;
    WorkspaceMigrationOperation& operation = next.migrationOperations[index];
    // Draft, target, progress and version stay in the entry, so that resumeMigrationOnActor can
    // take it up again.
    operation.status = WorkspaceMigrationStatus::cancelled;
    operation.finalVerification.reset();
    operation.updatedAt = date;
    return commitOperation(std::move(next), index);
}

WorkspaceMigrationOperation WorkspaceRepository::replaceMigrationDraftOnActor(const QUuid& operationID,
                                                                             std::uint64_t expectedVersion,
                                                                             const WorkspaceMigrationDraft& draft,
                                                                             const QDateTime& date)
{
    const std::size_t index = activeMigrationIndex(operationID, expectedVersion);
    const WorkspaceMigrationOperation& stored = latestDocument_.migrationOperations[index];
    // The result is unused; the lookup ties the new draft to the Scene revision the migration
    // started from.
    pinnedWorkspace(stored.intent.workspaceID, stored.intent.baseWorkspaceRevision);
    // A cancelled migration may get a new draft too. Its status is not touched, so it still has to
    // be resumed before it can run.
    if (stored.status == WorkspaceMigrationStatus::completed)
        throw WorkspaceRepositoryError::migrationNotActive(operationID);
    // Going from 2 to 3 makes activeMigrationIndex refuse progress, verifications and completions
    // that still carry 2.
    const std::uint64_t version = nextRevision(stored.operationVersion);

    WorkspaceCatalogDocument next = latestDocument_;
    WorkspaceMigrationOperation& operation = next.migrationOperations[index];
    // The intent keeps its initial draft, so a retried begin still compares equal to it.
    operation.draft = draft;
    // Readings and verifications of the old draft must not complete the new one.
    operation.operationVersion = version;
    // The old identifier stood for completing the old draft; the new content gets its own.
    operation.completionOperationID = QUuid::createUuid();
    operation.finalVerification.reset();
    operation.updatedAt = date;
    return commitOperation(std::move(next), index);
}

} // namespace sorvan
