#pragma once

#include "editor/WorkspaceEditorModel.h"
#include "foundation/TaskHandle.h"
#include "scenes/coordinator/WorkspaceCoordinator.h"

namespace sorvan {

// Starts a task of the editor on the main actor, unowned; nothing once the coordinator is gone.
inline void startEditorTask(const WorkspaceEditorModel& model, Task<void> task)
{
    if (const std::shared_ptr<WorkspaceCoordinator> coordinator = model.coordinator())
        spawn(coordinator->mainActor().executor(), std::move(task));
}

} // namespace sorvan
