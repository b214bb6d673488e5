#pragma once

#include "foundation/Geometry.h"
#include "model/WorkspaceTile.h"

namespace sorvan {

class WorkspaceSessionController;
class WorkspaceSessionMembers;

// Clicks on the Scene panel that belong to the member windows below it. Exactly inside an
// attached pane under its header the panel lets the mouse through to the window; anywhere
// else, and while any drag, drop preview or snapshot drag exists, the panel takes it. Main
// actor only.
namespace WorkspaceSessionPassThrough {

// Sets the panel's pass-through for where the pointer is now; nothing without a panel.
void updateMousePassThrough(WorkspaceSessionController& session);
// Whether `point` (layout coordinates) lies on the attached window of the tile's pane: the
// tile below its 28 pt header.
bool attachedWindowArea(const WorkspaceSessionMembers& members, const WorkspaceTile& tile, const WorkspacePoint& point);

} // namespace WorkspaceSessionPassThrough

} // namespace sorvan
