// WorkspaceMigrationCoordinator: continuing a journalled migration, trusting none of its saved
// progress.

#include "scenes/migration/WorkspaceMigrationCoordinator.h"

#include "foundation/CancellationError.h"
#include "localisation/L10n.h"
#include "model/WorkspaceLifecycleError.h"
#include "model/WorkspaceMigrationStatus.h"
#include "repository/WorkspaceRepositoryError.h"
#include "scenes/migration/WorkspaceMigrationFailure.h"

#include <algorithm>
#include <set>
#include <utility>

namespace sorvan {

namespace {

// Picks up a stored migration by its operation ID and either runs its members again or, if it had
// already completed with a receipt, only verifies the result. resume claims the run and sends
// failures to recordFailure, while resumeRun reloads the catalogue and chooses the path. The
// ordinary path requires an unchanged definition, then resolves the target and preflights every
// member afresh before the journal is told of the resumption.
const WorkspaceDefinition& sceneIn(const WorkspaceCatalogDocument& document, const QUuid& workspaceID)
{
    const auto found = std::find_if(document.workspaces.begin(), document.workspaces.end(),
                                    [&](const WorkspaceDefinition& scene) { return scene.workspaceID == workspaceID; });
    if (found == document.workspaces.end())
        throw WorkspaceLifecycleError::workspaceNotFound(workspaceID);
    // The reference points into the caller's document, so callers copy the definition before that
    // document is moved or goes away.
    return *found;
}

} // namespace

Task<void> WorkspaceMigrationCoordinator::resume(QUuid operationID)
{
    const std::shared_ptr<WorkspaceMigrationCoordinator> self = shared_from_this();
    requireMainActor("WorkspaceMigrationCoordinator::resume");
    if (isRunning_.value())
        co_return;
    // Read before the run begins, because beginRun needs the workspace and target stored in the
    // operation.
    std::optional<WorkspaceMigrationOperation> stored = co_await repository_->migrationOperation(operationID);
    // A run may have begun while the journal was read.
    if (isRunning_.value())
        co_return;
    // No run has begun at this point, so the method can leave without recordFailure or finishRun.
    if (!stored) {
        phase_.set(WorkspaceMigrationPhase::paused);
        messageContent_.set(L10n::Message(QStringLiteral("找不到待完成的迁移记录。")));
        co_return;
    }
    beginRun(stored->intent.workspaceID, stored->target);
    // The user chose to continue this operation: a stop may cancel it.
    ownOperationID_ = operationID;
    // Has to follow beginRun, which reads its arguments out of stored, and precede resumeRun,
    // which dereferences operation_ without testing it.
    operation_.set(std::move(stored));

    // C++ does not allow co_await inside a catch handler, so the exception is kept here and
    // recorded after the block.
    std::exception_ptr error;
    try {
        co_await resumeRun(operationID);
    } catch (...) {
        error = std::current_exception();
    }
    if (error)
        co_await recordFailure(error);
    finishRun();
}

Task<void> WorkspaceMigrationCoordinator::resumeRun(QUuid operationID)
{
    const std::shared_ptr<WorkspaceMigrationCoordinator> self = shared_from_this();
    const QUuid workspaceID = operation_.value()->intent.workspaceID;
    acquireWorkspace(workspaceID);

    // The operation read by resume may be out of date by now. The decisions below use this
    // reloaded document, and an operation that has left the journal ends the run with
    // migrationNotFound.
    WorkspaceCatalogDocument document = co_await repository_->reload();
    const auto& journal = document.migrationOperations;
    const auto reloaded = std::find_if(journal.begin(), journal.end(), [&](const WorkspaceMigrationOperation& entry) {
        return entry.intent.operationID == operationID;
    });
    if (reloaded == journal.end())
        throw WorkspaceRepositoryError::migrationNotFound(operationID);
    // Copied out of the document, which the receipt path moves away.
    const WorkspaceMigrationOperation operation = *reloaded;
    operation_.set(operation);

    // Both a completed status and a matching receipt are needed for the short path. Without the
    // receipt, control falls through to the checks below.
    if (operation.status == WorkspaceMigrationStatus::completed) {
        const auto receipt =
            std::find_if(document.completedOperations.begin(), document.completedOperations.end(),
                         [&](const WorkspaceOperationReceipt& entry) {
                             return entry.operationID == operation.completionOperationID;
                         });
        if (receipt != document.completedOperations.end()) {
            // Copied first, since the iterator refers to a vector inside the document that the
            // next call moves.
            const WorkspaceOperationReceipt found = *receipt;
            co_await resumeFromReceipt(operation, std::move(document), found);
            co_return;
        }
    }

    const WorkspaceDefinition definition = sceneIn(document, operation.intent.workspaceID);
    ensureRevisionUnchanged(definition, operation.intent);
    // Compared as sets, so order does not matter: planned A, B matches current B, A, but not A, B,
    // C.
    std::set<QUuid> current;
    for (const WorkspaceMemberDefinition& member : definition.members)
        current.insert(member.memberID);
    const std::vector<QUuid> plannedIDs = operation.intent.memberIDs();
    if (current != std::set<QUuid>(plannedIDs.begin(), plannedIDs.end()))
        throw WorkspaceMigrationFailure::make(
            WorkspaceMigrationFailure::Kind::conflict,
            L10n::Message(QStringLiteral("Scene 成员与原迁移范围不一致，请按最新配置新建迁移。")));

    co_await beginViewpointObservation();
    const WorkspaceSceneTarget target = co_await driver_.resolveTarget(operation.target);
    std::map<QUuid, WorkspaceWindowID> selections = co_await preflightAllMembers(definition, target, operation.draft);
    co_await ensureRunCanContinue(definition, target);
    // The baseline is a member that can change during the awaits above, so it is tested right
    // before it is dereferenced. If it is empty, the run ends as a cancellation.
    if (!viewpointBaseline_)
        throw CancellationError();
    WorkspaceMigrationOperation resumed = co_await repository_->resumeMigration(
        operationID, operation.operationVersion, target.position, *viewpointBaseline_, clock_->now());
    // runMembers takes its draft from operation_, and recordMemberProgress stamps entries with the
    // version held there, so the resumed operation must be in place before the members run.
    operation_.set(std::move(resumed));
    co_await runMembers(definition, target, std::move(selections));
}

// Places no windows through runMembers and makes no new repository commit. It verifies the layout,
// then reports the earlier commit again from its receipt.
Task<void> WorkspaceMigrationCoordinator::resumeFromReceipt(WorkspaceMigrationOperation operation,
                                                            WorkspaceCatalogDocument document,
                                                            WorkspaceOperationReceipt receipt)
{
    const std::shared_ptr<WorkspaceMigrationCoordinator> self = shared_from_this();
    co_await beginViewpointObservation();
    const WorkspaceDefinition definition = sceneIn(document, operation.intent.workspaceID);
    const WorkspaceSceneTarget target = co_await driver_.resolveTarget(operation.target);
    std::map<QUuid, WorkspaceWindowID> selections = co_await preflightAllMembers(definition, target, operation.draft);
    std::map<QUuid, WorkspaceRect> frames = tileFrames(operation.draft.layout, target, {});
    // Checked only: the operation was committed already and is not journalled again.
    co_await verifyFinalLayout(definition, target, std::move(selections), std::move(frames), false);

    WorkspaceRepositoryCommit commit;
    // The definition was copied out earlier, so the document can be given away here.
    commit.document = std::move(document);
    commit.workspaceID = receipt.workspaceID;
    commit.resultingWorkspaceRevision = receipt.resultingWorkspaceRevision;
    commit.committedCatalogRevision = receipt.catalogRevision;
    // Tells the callback that this commit was not applied now. The revisions beside it come from
    // the receipt, not from the reloaded document.
    commit.didApply = false;
    // Awaited before the phase changes: if the callback throws, the phase is not set to completed
    // here and resume records the failure.
    if (didCommit_)
        co_await didCommit_(std::move(commit));
    phase_.set(WorkspaceMigrationPhase::completed);
    messageContent_.set(L10n::Message(QStringLiteral("已找到本次操作的保存回执，并重新核验窗口；未重复提交。")));
}

} // namespace sorvan
