/*
 * Runs the migration steps as coroutines that await the engine and then bring the model and the
 * view up to date through reloadAndRefresh. Contexts and arguments are taken by value, so the
 * coroutine frame owns them across each suspension.
 */
#include "editor/views/WorkspaceEditorMigrationTasks.h"

#include "editor/WorkspaceEditorModel.h"
#include "editor/views/WorkspaceEditorSectionHost.h"
#include "scenes/migration/WorkspaceMigrationCoordinator.h"

namespace sorvan {

namespace {

// The reference points into the caller's coroutine frame, which stays suspended until this task is
// done.
Task<void> reloadAndRefresh(const WorkspaceEditorMigrationContext& context)
{
    co_await context.model->load();
    // The section may have been destroyed during the load, and the host is touched only while it
    // lives.
    if (context.section)
        context.host->takeSelectionSnapshot();
    if (context.section)
        context.host->refreshLocationContext();
}

} // namespace

Task<void> moveWorkspace(WorkspaceEditorMigrationContext context, QUuid workspaceID, WorkspaceLocationEvidence target)
{
    co_await context.migration->start(workspaceID, std::move(target));
    co_await reloadAndRefresh(context);
}

Task<void> resumeMigration(WorkspaceEditorMigrationContext context, QUuid operationID)
{
    co_await context.migration->resume(operationID);
    co_await reloadAndRefresh(context);
}

Task<void> restartWithLatestConfiguration(WorkspaceEditorMigrationContext context,
                                          WorkspaceMigrationOperation operation, WorkspaceDefinition saved)
{
    co_await context.migration->cancel(operation.id());
    const std::optional<WorkspaceMigrationOperation>& after = context.migration->operation().value();
    // A cancel that did not take (the run still going, or already completed) explains itself
    // in the engine's message; nothing more happens.
    if (!after || after->status != WorkspaceMigrationStatus::cancelled)
        co_return;
    // The new run keeps the old operation's target; the by-value copy still holds it after the
    // cancel.
    co_await context.migration->start(saved.workspaceID, operation.target);
    co_await reloadAndRefresh(context);
}

} // namespace sorvan
