#include "session/views/WorkspaceSessionDesktop.h"

#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "model/WorkspaceSpaceTopology.h"
#include "session/views/WorkspaceSessionController.h"
#include "system/windows/WorkspaceWindowAccess.h"

#include <algorithm>

namespace sorvan::WorkspaceSessionDesktop {

bool liesOnHiddenDesktop(const WorkspaceSessionController& session, const WorkspaceWindow& window)
{
    if (!session.windowAccess())
        return false;
    return liesOnHiddenDesktop(*session.windowAccess(), session.services().main, window);
}

bool liesOnHiddenDesktop(const WorkspaceWindowAccess& access, const MainExecutor& main, const WorkspaceWindow& window)
{
    if (!window.exactWindowID)
        return false;
    const WorkspaceSpaceAccess& spaces = access.environment().spaceAccess;
    const WorkspaceSpaceReadBatch batch = WorkspaceSpaceReadBatch::make(access.environment().clock->now());
    const WorkspaceSpaceRead<std::set<WorkspaceSpaceID>> windowSpaces =
        spaces.readWindowSpaces(*window.exactWindowID, window.id.pid, batch);
    // On no Space at all it shows on every one.
    if (!windowSpaces.value || windowSpaces.value->empty())
        return false;
    const WorkspaceSpaceRead<WorkspaceSpaceTopology> topology = spaces.readTopology(main, batch);
    if (!topology.value || topology.value->groups.empty())
        return false;
    // A window on the desktop another display shows is in sight: moved into the Scene, it
    // joins the desktop of the Scene's display, as any window moved between displays does.
    return std::ranges::none_of(topology.value->groups, [&](const WorkspaceManagedDisplaySpaces& group) {
        return !group.currentSpaceID || windowSpaces.value->contains(*group.currentSpaceID);
    });
}

QString hiddenDesktopRefusal()
{
    return L10n::text(L10n::message("这个窗口在另一个桌面上；请先把它移到 Scene 所在的桌面，再加入。"));
}

std::optional<QString> joinRefusal(WorkspaceSessionController& session, const WorkspaceWindow& window)
{
    if (window.unavailableReason)
        return window.unavailableReason;
    if (session.hooks().memberAdmissionReason) {
        if (std::optional<QString> refusal = session.hooks().memberAdmissionReason(window.id.application))
            return refusal;
    }
    // A Scene lies on one desktop: a window on a desktop out of sight would split it, and
    // bringing it in would switch the display away from the Scene.
    if (liesOnHiddenDesktop(session, window))
        return hiddenDesktopRefusal();
    return std::nullopt;
}

} // namespace sorvan::WorkspaceSessionDesktop
