#pragma once

#include "foundation/Geometry.h"

#include <vector>

namespace sorvan {

// One write of putting a window into a Scene tile: its size or its origin, and the frame the
// window is asked to show once it is done.
struct WorkspaceWindowPlacementWrite {
    enum class Attribute { size, position };

    Attribute attribute = Attribute::size;
    WorkspaceRect frame;

    friend bool operator==(const WorkspaceWindowPlacementWrite&, const WorkspaceWindowPlacementWrite&) = default;
};

// The writes that take a window from `first` to `requested`, only what differs. Each write is
// followed by a check that judges the window by the display holding most of it, so no write
// may leave the window mostly off the display that holds most of the request (`displays`: the
// display frames, in window coordinates). The size goes first where that keeps the window
// there (an application that keeps a window on screen moves it while resizing, so the position
// written last is the one that holds); else the position first; else the size shrunk to what
// fits both frames, the position, then the size. A window that starts mostly off the display
// gets its position first. Without displays, or a request on none, the size goes first.
std::vector<WorkspaceWindowPlacementWrite> placementWrites(const WorkspaceRect& first, const WorkspaceRect& requested,
                                                           bool sizeSettable, const std::vector<WorkspaceRect>& displays);

} // namespace sorvan
