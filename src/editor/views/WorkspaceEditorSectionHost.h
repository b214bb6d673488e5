#pragma once

#include "foundation/Task.h"
#include "model/WorkspaceSpaceTopology.h"
#include "system/spaces/WorkspaceLocationContext.h"

#include <optional>

namespace sorvan {

// What the editor view's location section and migration panel read and call of the view:
// the displays and Spaces it last read and its own steps around a migration. The host redraws
// the sections (their refresh()) whenever any of this changes. Main actor only.
class WorkspaceEditorSectionHost {
public:
    // The displays and Spaces last read; never read from the desktop while drawing.
    virtual const WorkspaceLocationContext& locationContext() const = 0;
    virtual const std::optional<WorkspaceSpaceTopology>& locationTopology() const = 0;
    // Reads the topology again into the location state.
    virtual void refreshLocationContext() = 0;
    // Takes the model's chosen windows as the saved ones, after the Scene was reloaded.
    virtual void takeSelectionSnapshot() = 0;
    virtual bool hasUnsavedChanges() const = 0;
    virtual bool isEditingMigrationDraft() const = 0;
    virtual void setEditingMigrationDraft(bool editing) = 0;
    // Runs a task on the main actor; does nothing when there is nowhere to run it.
    virtual void startTask(Task<void> task) = 0;

protected:
    ~WorkspaceEditorSectionHost() = default;
};

} // namespace sorvan
