#include "session/views/WorkspaceSessionDesktop.h"

#include "model/WorkspaceSpaceTopology.h"
#include "session/views/WorkspaceSessionController.h"
#include "system/windows/WorkspaceWindowAccess.h"

#include <algorithm>

namespace sorvan::WorkspaceSessionDesktop {

bool liesOnHiddenDesktop(const WorkspaceSessionController& session, const WorkspaceWindow& window)
{
    if (!session.windowAccess() || !window.exactWindowID)
        return false;
    const WorkspaceSpaceAccess& spaces = session.windowAccess()->environment().spaceAccess;
    const WorkspaceSpaceReadBatch batch = WorkspaceSpaceReadBatch::make(session.services().clock->now());
    const WorkspaceSpaceRead<std::set<WorkspaceSpaceID>> windowSpaces =
        spaces.readWindowSpaces(*window.exactWindowID, window.id.pid, batch);
    // On no Space at all it shows on every one.
    if (!windowSpaces.value || windowSpaces.value->empty())
        return false;
    const WorkspaceSpaceRead<WorkspaceSpaceTopology> topology = spaces.readTopology(session.services().main, batch);
    if (!topology.value || topology.value->groups.empty())
        return false;
    // A window on the desktop another display shows is in sight: moved into the Scene, it
    // joins the desktop of the Scene's display, as any window moved between displays does.
    return std::ranges::none_of(topology.value->groups, [&](const WorkspaceManagedDisplaySpaces& group) {
        return !group.currentSpaceID || windowSpaces.value->contains(*group.currentSpaceID);
    });
}

} // namespace sorvan::WorkspaceSessionDesktop
