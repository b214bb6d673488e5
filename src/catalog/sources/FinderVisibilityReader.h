#pragma once

#include "foundation/Clock.h"
#include "model/WindowBooleanState.h"
#include "platform/SystemWorkspace.h"
#include "system/finder/WindowServerWindow.h"
#include "system/spaces/WorkspaceSpaceAccess.h"

#include <functional>
#include <memory>

namespace sorvan {

// Two facts of a file-manager window that its scripting interface does not give: whether the
// window server has it ordered in, and whether the file manager is hidden.
struct FinderWindowVisibility {
    WindowBooleanState orderedIn;
    WindowBooleanState hidden;
};

// Reads those facts for the window-server window of a file-manager window. Callable from any
// task; never fails: a fact that cannot be read is unknown, with the reason.
using FinderVisibilityReader = std::function<FinderWindowVisibility(const WindowServerWindow& window)>;

// The reader the composition root installs: the window server's ordered-in reading of the
// window's number, checked against its owner, in a fresh read batch dated by the clock (unknown
// with the read's diagnostics when it gives no value); and the hidden flag of the running
// application that owns the window (unknown when no application has that process id). Both
// reads are synchronous.
FinderVisibilityReader defaultFinderVisibilityReader(WorkspaceSpaceAccess spaceAccess,
                                                     std::shared_ptr<platform::SystemWorkspace> workspace,
                                                     std::shared_ptr<const Clock> clock);

} // namespace sorvan
