#pragma once

#include "foundation/Task.h"
#include "system/windows/WorkspaceCheckpoint.h"
#include "system/windows/records/WorkspaceWindowID.h"

namespace sorvan {

// The window-control actor's raise, as the overview's activator holds it: brings a retained
// window to the front with its application active, verified; throws WorkspaceControlError.
class WorkspaceWindowRaising {
public:
    virtual ~WorkspaceWindowRaising() = default;

    virtual Task<void> raise(WorkspaceWindowID id, WorkspaceCheckpoint checkpoint) = 0;
};

} // namespace sorvan
