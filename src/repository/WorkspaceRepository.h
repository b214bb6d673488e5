#pragma once

#include "foundation/Actor.h"
#include "foundation/Json.h"
#include "model/ReopenDescriptorValidating.h"
#include "model/WorkspaceCatalogDocument.h"
#include "model/WorkspaceDefinition.h"
#include "model/WorkspaceLocationEvidence.h"
#include "model/WorkspaceMigrationDraft.h"
#include "model/WorkspaceMigrationIntent.h"
#include "model/WorkspaceMigrationMemberProgress.h"
#include "model/WorkspaceMigrationOperation.h"
#include "model/WorkspaceMigrationVerification.h"
#include "model/WorkspaceMigrationViewpoint.h"
#include "repository/WorkspaceCatalogEncoding.h"
#include "repository/WorkspaceRepositoryBatchCommit.h"
#include "repository/WorkspaceRepositoryCommit.h"
#include "repository/WorkspaceRepositoryError.h"
#include "repository/WorkspaceRepositoryRequest.h"
#include "repository/WorkspaceRepositoryStorage.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace sorvan {

// The single owner of the saved Scene catalog. Every operation runs on the actor's strand
// from its first read of the catalog to its commit without suspending, so no two operations
// interleave. A change reaches memory only after the whole new document passed validation
// and was written to disk, so nothing needs saving at exit. Callers get copies, never
// references into the catalog. Owned by shared_ptr: each operation holds the repository until
// its body has run.
class WorkspaceRepository : public Actor, public std::enable_shared_from_this<WorkspaceRepository> {
public:
    // Loads and validates the catalog of `storage` (or starts empty when there is no file,
    // writing nothing). Throws WorkspaceRepositoryError (readFailed, unsupportedSchema,
    // invalidDocument or migrationNeedsVerification) and then yields no repository.
    WorkspaceRepository(const Executor& base, std::unique_ptr<WorkspaceRepositoryStorage> storage,
                        std::shared_ptr<const ReopenDescriptorValidating> descriptorValidator,
                        QUuid runtimeSessionID);
    // The same over the file "workspaces-v2.json" in `directoryURL`.
    WorkspaceRepository(const Executor& base, const QUrl& directoryURL,
                        std::shared_ptr<const ReopenDescriptorValidating> descriptorValidator,
                        QUuid runtimeSessionID);

    // The run that this repository stamps into journal records; fixed at construction.
    const QUuid& runtimeSessionID() const { return runtimeSessionID_; }
    QUrl fileURL() const { return storage_->fileURL(); }

    // A copy of the catalog as it is now.
    Task<WorkspaceCatalogDocument> latestDocument() const;

    // Reads, decodes and validates the file again and keeps it. With no file: the current
    // document while nothing was ever committed, readFailed (file not found) otherwise. On any
    // failure the catalog in memory stays as it was, and the file counts as unreadable.
    Task<WorkspaceCatalogDocument> reload();
    // Reloads (as reload does, failures kept as unreadableCatalog) only when the file is no
    // longer the one this repository last read or wrote: another writer's change, or a repair of
    // a file that could not be read. Returns whether it read the file. Called whenever the file
    // may have changed; its own commits read nothing.
    Task<bool> reloadIfChangedElsewhere();
    // What reloadIfChangedElsewhereOrWait found.
    enum class ElsewhereReload { unchanged, read, notReadYet };
    // The same, except that a file that does not read is left as it was found, perhaps another
    // program's in the middle of its writes: nothing is kept as unreadable and nobody is told
    // (notReadYet). The caller reads it again with reloadIfChangedElsewhere once it stayed quiet.
    Task<ElsewhereReload> reloadIfChangedElsewhereOrWait();

    // Why the catalog file cannot be read now, as readFailed naming the file (its detail is the
    // error the reload met: the file system's, the decoder's, unsupportedSchema or
    // invalidDocument): set when a reload of the file fails (a commit reloads a file another
    // writer changed), until a load or a commit succeeds. While it stands no commit writes, and
    // the catalog in memory is no longer the file's.
    Task<std::optional<WorkspaceRepositoryError>> unreadableCatalog() const;

    // Called on the repository's strand after every reload, whether it succeeded or failed, so
    // that what shows the catalog can read it again. Set before the first operation.
    void setOnReload(std::function<void()> onReload) { onReload_ = std::move(onReload); }

    // A copy of the first Scene with this identifier; nothing when there is none.
    Task<std::optional<WorkspaceDefinition>> workspace(QUuid id) const;

    // A copy of the Scene when it still has `expectedRevision`; throws workspaceNotFound or
    // revisionConflict (both revisions present) otherwise.
    Task<WorkspaceDefinition> workspace(QUuid id, std::uint64_t expectedRevision) const;

    // Scene change requests (WorkspaceRepositoryApply.cpp).

    // Creates, replaces or deletes a Scene and stores a receipt for the request in the same
    // commit. A request whose identifier already has a receipt with the same Scene and
    // fingerprint is answered from it without a write; the identifier with other content is
    // reusedOperationID. Throws invalidDocument, reusedOperationID, mismatchedWorkspaceID,
    // revisionConflict, workspaceAlreadyExists, workspaceNotFound, revisionOverflow or
    // saveFailed; nothing changes on failure.
    Task<WorkspaceRepositoryCommit> apply(WorkspaceRepositoryRequest request);
    // The same, with the requests of `alongside` applied first in the very same commit, each with
    // its receipt: all of them are written or none (a Scene kept as a copy beside the one
    // saved). One of them already applied by an earlier commit is not applied again. The commit
    // describes `request`; an operation identifier used twice in one commit is reusedOperationID.
    Task<WorkspaceRepositoryCommit> apply(WorkspaceRepositoryRequest request,
                                          std::vector<WorkspaceRepositoryRequest> alongside);

    // Applies each request on its own terms, as apply would, and writes those that pass in one
    // commit, each with its receipt: a request refused (a stale revision, content that cannot be
    // encoded, a Scene the catalog would not hold) has its outcome's failure and changes
    // nothing, and the others still go in. When the commit itself fails (the save, the rules of
    // the catalog as a whole), every request it held has that failure and nothing changes. A
    // request answered from its receipt adds nothing to the commit; with nothing to commit
    // nothing is written. Its failures, every one an Error, are in the outcomes, never thrown.
    Task<WorkspaceRepositoryBatchCommit> applyEach(std::vector<WorkspaceRepositoryRequest> requests);

    // The request's content without its operation identifier, in the repository's encoding;
    // two requests have the same content exactly when these bytes are equal. Throws
    // invalidDocument when the content cannot be encoded.
    Task<QByteArray> fingerprint(WorkspaceRepositoryRequest request) const;

    // The migration journal (WorkspaceRepositoryJournal.cpp). Each write checks, changes and
    // commits in one step; a begin, a progress record or a completion whose content is
    // already stored is answered from it without a write.

    // Where a journal entry stands: the catalog now and the entry's position in its
    // migrationOperations.
    struct ActiveMigration {
        WorkspaceCatalogDocument document;
        std::size_t index = 0;
    };

    // The operation whose intent has this identifier, whatever its status; nothing when none.
    Task<std::optional<WorkspaceMigrationOperation>> migrationOperation(QUuid id) const;
    // The operation with this identifier when it is at `expectedVersion`, whatever its status.
    // Throws migrationNotFound or migrationVersionConflict.
    Task<ActiveMigration> activeMigration(QUuid operationID, std::uint64_t expectedVersion) const;

    // Stores a new active operation for the intent's Scene, which must still be as the intent
    // pinned it, with its viewpoint and target observed in this run. Returns the stored
    // operation.
    Task<WorkspaceMigrationOperation> beginMigration(WorkspaceMigrationIntent intent);
    // Appends a reading of one member made in this run and clears the final verification. A
    // reading not newer than the member's last one of that version is staleMigrationProgress,
    // unless it is that very reading.
    Task<WorkspaceMigrationOperation> recordMigrationProgress(QUuid operationID,
                                                              WorkspaceMigrationMemberProgress progress);
    // Re-targets an active or cancelled operation for this run: the new target must name the
    // stored place (the same Space UUID, or the same Space number in the same run). The
    // operation becomes active under a new version and completion identifier.
    Task<WorkspaceMigrationOperation> resumeMigration(QUuid operationID, std::uint64_t expectedVersion,
                                                      WorkspaceLocationEvidence target,
                                                      WorkspaceMigrationViewpoint viewpoint, QDateTime date);
    // Records a verification of the version in force, made in this run, as the final one.
    Task<WorkspaceMigrationOperation> recordMigrationVerification(QUuid operationID,
                                                                  WorkspaceMigrationVerification verification);
    // Binds the Scene to the target with the draft's layout and placement, marks the
    // operation completed and stores the completion receipt, all in one commit. Repeating it
    // answers from that receipt with didApply false.
    Task<WorkspaceRepositoryCommit> completeMigration(QUuid operationID, std::uint64_t expectedVersion);

    // Changes of an operation outside a run (WorkspaceRepositoryMigrationEdits.cpp).

    // Marks an active operation cancelled at `date`; a cancelled one is returned unchanged, a
    // completed one is migrationNotActive.
    Task<WorkspaceMigrationOperation> cancelMigration(QUuid operationID, std::uint64_t expectedVersion,
                                                      QDateTime date);
    // Gives an active or cancelled operation a new draft under a new version and completion
    // identifier, keeping its status. The Scene must still have the migration's base revision.
    Task<WorkspaceMigrationOperation> replaceMigrationDraft(QUuid operationID, std::uint64_t expectedVersion,
                                                            WorkspaceMigrationDraft draft, QDateTime date);

    // Commits `document` as the next catalog: raises its catalogRevision (the caller keeps the
    // raised number even when a later step fails), drops the history the catalog no longer
    // keeps (WorkspaceCatalogRetention; never an entry that `document` adds or changes),
    // validates, encodes and saves it, then keeps it as saved, its dates cut to whole seconds,
    // and hands that back in `document`.
    // Throws revisionOverflow, the validation error unchanged, invalidDocument when the
    // encoded catalog nests deeper than a load accepts, saveFailed, revisionConflict when
    // another writer changed the file (which is then the catalog), or, when that file cannot
    // be read, readFailed as unreadableCatalog gives it; on failure the file
    // and the catalog in memory keep their old content. The caller must await it before
    // touching `document` again.
    Task<void> persist(WorkspaceCatalogDocument& document);

    // The file's bytes as a document: the schema version alone first, so that another format
    // is refused with unsupportedSchema before its content is read; then the whole document.
    // Throws unsupportedSchema or the decoder's own errors.
    static WorkspaceCatalogDocument decodeDocument(const QByteArray& bytes);

    // The repository's one encoder, for the file and for request fingerprints: pretty-printed,
    // keys sorted, dates as whole-second ISO-8601 text, byte strings as base64. Its layout
    // must never change, because stored fingerprints are compared byte for byte.
    static QByteArray encode(const json::Value& value);

private:
    // Every operation runs through here: a refusal a person reads in words only (see
    // WorkspaceRepositoryError::log) leaves one log line with a trace and its identifiers. A
    // reload logs its own read failure and uses Actor::onActor.
    template <class F>
        requires std::invocable<F&>
    Task<detail::InvokeResult<F>> onActor(F body) const
    {
        return Actor::onActor([body = std::move(body)]() mutable -> detail::InvokeResult<F> {
            try {
                return body();
            } catch (const WorkspaceRepositoryError& refusal) {
                logRefusal(refusal);
                throw;
            }
        });
    }
    static void logRefusal(const WorkspaceRepositoryError& refusal);

    // The steps of an operation; they run on the strand and never suspend.
    // A failure is logged as one unless `waiting`: the file may be read again soon.
    std::optional<WorkspaceCatalogDocument> readDocument(bool waiting = false) const;
    // With `waiting`, a file that does not read is neither kept as unreadable nor told.
    WorkspaceCatalogDocument reloadOnActor(bool waiting = false);
    ElsewhereReload reloadIfChangedElsewhereOnActor(bool waiting);
    WorkspaceCatalogDocument reloadAfterAnotherWriter();
    void persistOnActor(WorkspaceCatalogDocument& document);
    // The one commit path: encodes a validated document, refuses it when the loader could not
    // read it back, saves it, and makes the document as read back the catalog in memory.
    void commitOnActor(const WorkspaceCatalogDocument& document);
    QString filePath() const;

    // Synchronous steps of the operations above; each runs on the strand without suspending,
    // from its first check to the end of its commit.
    const WorkspaceDefinition& pinnedWorkspace(const QUuid& id, std::uint64_t expectedRevision) const;
    // The answer to a request or completion whose receipt is stored: the commit it made when
    // the receipt has the same Scene and content, reusedOperationID when not; nothing without
    // a receipt.
    std::optional<WorkspaceRepositoryCommit> replayedCommit(const QUuid& operationID, const QUuid& workspaceID,
                                                            const QByteArray& fingerprint) const;
    // The stored receipt of the request with the same Scene and content; reusedOperationID when
    // its identifier has a receipt for other content; null without one.
    const WorkspaceOperationReceipt* storedReceipt(const QUuid& operationID, const QUuid& workspaceID,
                                                   const QByteArray& fingerprint) const;
    WorkspaceRepositoryBatchCommit applyEachOnActor(const std::vector<WorkspaceRepositoryRequest>& requests);
    WorkspaceRepositoryCommit applyOnActor(const WorkspaceRepositoryRequest& request,
                                           const std::vector<WorkspaceRepositoryRequest>& alongside);
    // Checks `request` against `next` and makes its change there, with its receipt of the commit
    // `committing`; the Scene's resulting revision (none after a deletion).
    std::optional<std::uint64_t> applyChange(WorkspaceCatalogDocument& next, const WorkspaceRepositoryRequest& request,
                                             const QByteArray& fingerprint, std::uint64_t committing) const;
    std::size_t activeMigrationIndex(const QUuid& operationID, std::uint64_t expectedVersion) const;
    void ensureNoOtherActiveMigration(const QUuid& workspaceID, const QUuid& operationID) const;
    // What every write of a run checks first: the operation is active and run by this run.
    void ensureRunningInThisRun(const WorkspaceMigrationOperation& operation) const;
    // Commits `document`, whose entry at `index` was changed, and returns that entry as stored.
    WorkspaceMigrationOperation commitOperation(WorkspaceCatalogDocument document, std::size_t index);
    WorkspaceMigrationOperation beginMigrationOnActor(const WorkspaceMigrationIntent& intent);
    WorkspaceMigrationOperation recordMigrationProgressOnActor(const QUuid& operationID,
                                                               const WorkspaceMigrationMemberProgress& progress);
    WorkspaceMigrationOperation resumeMigrationOnActor(const QUuid& operationID, std::uint64_t expectedVersion,
                                                       const WorkspaceLocationEvidence& target,
                                                       const WorkspaceMigrationViewpoint& viewpoint,
                                                       const QDateTime& date);
    WorkspaceMigrationOperation recordMigrationVerificationOnActor(const QUuid& operationID,
                                                                   const WorkspaceMigrationVerification& verification);
    WorkspaceRepositoryCommit completeMigrationOnActor(const QUuid& operationID, std::uint64_t expectedVersion);
    WorkspaceMigrationOperation cancelMigrationOnActor(const QUuid& operationID, std::uint64_t expectedVersion,
                                                       const QDateTime& date);
    WorkspaceMigrationOperation replaceMigrationDraftOnActor(const QUuid& operationID, std::uint64_t expectedVersion,
                                                             const WorkspaceMigrationDraft& draft,
                                                             const QDateTime& date);

    std::unique_ptr<WorkspaceRepositoryStorage> storage_;
    std::shared_ptr<const ReopenDescriptorValidating> descriptorValidator_;
    WorkspaceCatalogDocument latestDocument_;
    // The bytes of latestDocument_'s entries; empty until the first commit after a load.
    WorkspaceCatalogEncoding encoding_;
    QUuid runtimeSessionID_;
    std::optional<WorkspaceRepositoryError> unreadable_;
    std::function<void()> onReload_;
};

} // namespace sorvan
