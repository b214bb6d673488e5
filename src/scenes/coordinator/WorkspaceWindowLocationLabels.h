#pragma once

#include "scenes/coordinator/WorkspaceWindowChoosing.h"

#include <vector>

class QDateTime;

namespace sorvan {

class MainExecutor;
class WorkspaceSpaceAccess;

// Where each of the windows is, as the window chooser's rows say it: its display and desktop
// in the words of the drawer's location badges ("屏幕 1 · 桌面 2"), read now from the window
// server. None when the displays and desktops cannot be read at all; a window whose desktops
// cannot be read says so. Main actor only (reads the screen list).
WorkspaceWindowTexts workspaceWindowLocationLabels(const WorkspaceSpaceAccess& spaces, const MainExecutor& mainActor,
                                                   const QDateTime& now, const std::vector<WorkspaceWindow>& windows);

} // namespace sorvan
