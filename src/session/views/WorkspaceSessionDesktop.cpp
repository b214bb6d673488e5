#include "session/views/WorkspaceSessionController.h"

#include "model/WorkspaceSpaceTopology.h"
#include "system/windows/WorkspaceWindowAccess.h"

namespace sorvan {

bool WorkspaceSessionController::liesOnAnotherDesktop(const WorkspaceWindow& window) const
{
    if (!windowAccess_ || !window.exactWindowID)
        return false;
    const WorkspaceSpaceAccess& spaces = windowAccess_->environment().spaceAccess;
    const WorkspaceSpaceReadBatch batch = WorkspaceSpaceReadBatch::make(services_.clock->now());
    const WorkspaceSpaceRead<std::set<WorkspaceSpaceID>> windowSpaces =
        spaces.readWindowSpaces(*window.exactWindowID, window.id.pid, batch);
    // On no Space at all it shows on every one.
    if (!windowSpaces.value || windowSpaces.value->empty())
        return false;
    const WorkspaceSpaceRead<WorkspaceSpaceTopology> topology = spaces.readTopology(services_.main, batch);
    if (!topology.value)
        return false;
    // The display the Scene's panel stands on, in the window server's coordinates.
    const std::optional<WorkspaceDisplayID> display = WorkspaceSpaceTopology::displayForFrame(
        flipped(layout.frame, primaryScreenHeight()), topology.value->displays);
    const std::optional<WorkspaceSpaceID> shown =
        display ? topology.value->currentSpaceForDisplay(*display) : std::nullopt;
    return shown && !windowSpaces.value->contains(*shown);
}

} // namespace sorvan
