#pragma once

#include "foundation/Geometry.h"
#include "session/pipeline/WorkspaceDrag.h"

#include <memory>

namespace sorvan {

class WorkspaceSessionController;
class WorkspaceSnapshotDrag;

// The whole-Scene snapshot drag of one live session: the panel follows the pointer over
// pictures of its windows and of the screens, and the windows are placed in one batch on
// release. Its state is the session's drags part; these are the steps that the surface, the
// commands and the screen monitor take on it. Main actor only.
namespace WorkspaceSessionSnapshotDragFlow {

// A `move` drag's start at `point` (screen points) while the Scene holds windows.
void beginSnapshotDrag(WorkspaceSessionController& session, const WorkspacePoint& point);
// One report of the drag under way: the panel follows; the release places the windows.
void movePanelWithDrag(WorkspaceSessionController& session, const std::shared_ptr<WorkspaceSnapshotDrag>& drag,
                       WorkspaceDragPhase phase, const WorkspacePoint& point);
// Ends the drag under way, the Scene back where it started.
void cancelSnapshotDrag(WorkspaceSessionController& session);
// The pointer let go: the windows go where the panel was dropped once the pictures show.
void releaseSnapshotDrag(WorkspaceSessionController& session, const std::shared_ptr<WorkspaceSnapshotDrag>& drag);

} // namespace WorkspaceSessionSnapshotDragFlow

} // namespace sorvan
