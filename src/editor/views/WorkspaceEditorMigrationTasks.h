#pragma once

#include "foundation/Task.h"
#include "model/WorkspaceDefinition.h"
#include "model/WorkspaceLocationEvidence.h"
#include "model/WorkspaceMigrationOperation.h"

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <memory>

namespace sorvan {

class WorkspaceEditorModel;
class WorkspaceEditorSectionHost;
class WorkspaceMigrationCoordinator;

// The editor's side of a migration step: the model reloads the Scene whatever happens; the
// view's own steps (the selection snapshot, the location refresh) run only while `section`,
// the view's child that started the task, still lives.
struct WorkspaceEditorMigrationContext {
    std::shared_ptr<WorkspaceMigrationCoordinator> migration;
    std::shared_ptr<WorkspaceEditorModel> model;
    QPointer<QWidget> section;
    WorkspaceEditorSectionHost* host = nullptr;
};

// Moves the Scene to `target` (also back to its own place), then reloads and refreshes.
Task<void> moveWorkspace(WorkspaceEditorMigrationContext context, QUuid workspaceID, WorkspaceLocationEvidence target);
// Continues the operation, then reloads and refreshes.
Task<void> resumeMigration(WorkspaceEditorMigrationContext context, QUuid operationID);
// Cancels the operation and, only when that left it cancelled, starts the move again over
// the Scene as saved now, then reloads and refreshes.
Task<void> restartWithLatestConfiguration(WorkspaceEditorMigrationContext context,
                                          WorkspaceMigrationOperation operation, WorkspaceDefinition saved);

} // namespace sorvan
