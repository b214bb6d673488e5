#pragma once

#include "foundation/Task.h"
#include "scenes/coordinator/WorkspaceRuntimeStatus.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace sorvan {

// What the overview asks of the Scene coordinator: the Scenes' runtime statuses for their
// cards, the card actions and the rebinding a refresh starts with. The store holds the
// coordinator through this so that tests can hold its operations at a gate; the composition
// root plugs in OverviewWorkspaceCoordinatorAdapter. Main actor only.
class OverviewWorkspaceCoordinating {
public:
    virtual ~OverviewWorkspaceCoordinating() = default;

    // A Scene without an entry is closed.
    virtual const std::map<QUuid, WorkspaceRuntimeStatus>& statuses() const = 0;
    // Whether the Scene's editor window is open.
    virtual bool isEditorOpen(const QUuid& workspaceID) const = 0;
    // Brings forward the editor of the Scene, or of a new one without an identifier.
    virtual Task<void> openEditor(std::optional<QUuid> workspaceID) = 0;
    // Applies the Scene with nothing chosen by an editor; the lines of what was not completed.
    // A stop by cancelApply ends it with a CancellationError (WorkspaceApplyStopped when it says
    // which members were in their tiles). `stoppedBeforeStart` is asked as the apply starts:
    // true, it starts nothing and ends as stopped with no member in its tile.
    virtual Task<std::vector<QString>> apply(QUuid workspaceID, std::function<bool()> stoppedBeforeStart) = 0;
    // Stops the Scene's apply under way; nothing when none is.
    virtual void cancelApply(QUuid workspaceID) = 0;
    virtual Task<void> deleteWorkspace(QUuid workspaceID) = 0;
    // Rebinds every Scene whose desktop was deleted.
    virtual Task<void> rebindDeletedDesktopWorkspaces() = 0;
};

} // namespace sorvan
