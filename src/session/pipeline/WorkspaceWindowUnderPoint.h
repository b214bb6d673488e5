#pragma once

#include "foundation/Geometry.h"
#include "platform/Value.h"

#include <cstdint>
#include <optional>

namespace sorvan {

// A window of the window server's list: its number and its process.
struct WorkspaceListedWindow {
    std::uint32_t number = 0;
    std::int32_t ownerPID = 0;

    friend bool operator==(const WorkspaceListedWindow&, const WorkspaceListedWindow&) = default;
};

// The window under `point` (the window server's space: origin at the top left of the primary
// screen, y down) in the window server's list (front to back): the first window there that is
// not `ownPID`'s, so that Sorvan's own panels in front of it are looked through. None when
// that window is no ordinary one (a menu bar, the Dock: another layer than 0), when no window
// lies there, or for a list that is no list; entries that lack a number, an owner or bounds
// are passed over.
std::optional<WorkspaceListedWindow> workspaceWindowUnderPoint(const platform::Value& list, WorkspacePoint point,
                                                               std::int32_t ownPID);

} // namespace sorvan
