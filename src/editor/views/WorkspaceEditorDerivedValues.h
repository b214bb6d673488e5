#pragma once

#include "editor/WorkspaceEditorModel.h"
#include "model/WorkspaceDefinition.h"
#include "model/WorkspaceMigrationOperation.h"

#include <QUuid>

#include <map>
#include <optional>

namespace sorvan {

// What the editor reads of its Scene's migration engine; none when the Scene has no engine
// (not saved yet).
struct WorkspaceEditorMigrationState {
    std::optional<WorkspaceMigrationOperation> operation;
    bool isRunning = false;
};

// The editor's values derived from the model and the migration engine. Pure, so the window's
// enabling rules can be checked without a window.

// The engine's operation when it belongs to the saved Scene and is not completed (active or
// cancelled); none for a new Scene.
std::optional<WorkspaceMigrationOperation> pendingMigration(const std::optional<WorkspaceEditorMigrationState>& migration,
                                                            const std::optional<WorkspaceDefinition>& savedDefinition);

// Busy with anything but the modal window chooser, or the engine running.
bool isOperationRunning(bool isBusy, bool isAssigning, const std::optional<WorkspaceEditorMigrationState>& migration);

// A cancelled migration leaves editing open; an active one locks it.
bool isEditingLocked(bool operationRunning, const std::optional<WorkspaceMigrationOperation>& pending);

// As editing, except that the layout opens again while the user adjusts a paused migration's
// draft.
bool isLayoutLocked(bool operationRunning, const std::optional<WorkspaceMigrationOperation>& pending,
                    bool isEditingMigrationDraft);

// Whether the model differs from the saved Scene: always for a new Scene. The saved definition
// keeps no selected windows, so those compare against `savedWindowSelections`, the snapshot the
// view takes on appearing and after each reload.
bool hasUnsavedChanges(const WorkspaceEditorModel::Fields& fields,
                       const std::map<QUuid, WorkspaceWindowID>& savedWindowSelections);

// What a new Scene's editor showed when it opened: the name it was given and its first layout.
struct WorkspaceEditorOpening {
    QString name;
    WorkspaceLayoutDefinition layout;
};

// Whether closing would throw away something the user entered, so that Close asks first: an
// unsaved change of a saved Scene, and of a new one once its name or layout differs from
// `opening`, it has an application, or a save of it was tried (and failed, or the window would
// be gone). A new Scene left as it opened closes without a question.
bool closingDiscardsAnEdit(const WorkspaceEditorModel::Fields& fields,
                           const std::map<QUuid, WorkspaceWindowID>& savedWindowSelections,
                           const WorkspaceEditorOpening& opening, bool saveTried);

} // namespace sorvan

namespace sorvan {

class WorkspaceMigrationCoordinator;

// What the editor reads of the engine now; none without one.
std::optional<WorkspaceEditorMigrationState> workspaceEditorMigrationState(WorkspaceMigrationCoordinator* migration);

} // namespace sorvan
