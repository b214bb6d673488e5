#pragma once

#include "foundation/Geometry.h"
#include "session/views/WorkspaceCommandAvailability.h"

#include <QUuid>

namespace sorvan {

class WorkspaceSessionController;
struct WorkspaceLayout;

// The menus of one live session, the pane's at its header and the Scene's near the panel's
// top right corner, and what the panel's commands can do now. A menu's items are fixed when
// it opens and run through the session's runMenu while the session lives; while a menu is
// open the session takes the mouse. Main actor only.
namespace WorkspaceSessionMenus {

// From `busy`, the launch and the drags.
WorkspaceCommandAvailability commandAvailability(const WorkspaceSessionController& session);
// The pane's menu at its header; nothing while busy or for a pane without a window.
void makePaneMenu(WorkspaceSessionController& session, const QUuid& pane);
void makeWorkspaceMenu(WorkspaceSessionController& session);
// Where the menus open, in the surface's points (origin at its bottom left): the bottom left
// of the pane's header ((0, 0) for a pane the layout does not hold), and 190 pt left of the
// panel's right edge and 44 pt below its top.
WorkspacePoint paneMenuLocation(const WorkspaceLayout& layout, const QUuid& pane);
WorkspacePoint workspaceMenuLocation(const WorkspaceLayout& layout);

} // namespace WorkspaceSessionMenus

} // namespace sorvan
