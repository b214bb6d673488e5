#pragma once

#include "model/LiveWindowDesktopMembership.h"
#include "system/finder/WindowServerInventoryResult.h"
#include "system/finder/WindowServerWindow.h"
#include "system/windows/records/WorkspaceWindow.h"

#include <QString>

#include <optional>
#include <vector>

namespace sorvan {

// The small facts the catalog's sources attach to a window from the window server's list.
// Pure; reasons are looked up now, in the language in effect, and several are joined as
// that language joins clauses.

// Where the window is with respect to desktops, from the window server's on-screen flag: on
// screen is on a desktop shown now; off screen or unsaid is unknown, with the reason.
LiveWindowDesktopMembership desktopMembership(std::optional<bool> onScreen);

// The one window of the list that an inspected window is: its process and its exact number,
// listed once. None when the list is unavailable, the window has no exact number, or the
// number is listed for the process never or more than once.
std::optional<WindowServerWindow> uniqueServerWindow(const WorkspaceWindow& window,
                                                     const WindowServerInventoryResult& inventory);

// Why an inspected window's on-screen state is unknown: the list's own failure, or that the
// list gives nothing for the exact window, followed by how the window's identity was read.
QString exactVisibilityUnavailableReason(const WindowServerInventoryResult& inventory,
                                         const std::vector<QString>& diagnostics);

} // namespace sorvan
