#pragma once

#include "foundation/Clock.h"
#include "foundation/Geometry.h"
#include "foundation/Task.h"

#include <functional>
#include <memory>

namespace sorvan {

// The writes and reads of putting a window into a Scene tile, apart from the system. From
// the frame read before anything was written it writes only what differs, the size before the
// position (an application that keeps a window on screen moves it while resizing, so the
// position written last is the one that holds); then it reads back until three reads agree
// or one shows the request, and gives the position one more write when the origin is still
// off. The application's own size is accepted once the origin is right. Every contact with
// the window is an injected operation that runs on the window-control actor.
struct WorkspaceWindowPlacementOperation {
    WorkspaceRect requested;
    WorkspaceRect first;  // the frame read before any write
    bool sizeSettable = false;
    std::function<Task<void>()> writeSize;
    std::function<Task<void>()> writePosition;
    std::function<WorkspaceRect()> read;
    std::shared_ptr<Clock> clock;  // of the pauses between reads

    // The frame read last. Errors of the operations and the clock pass through unchanged and
    // leave the window where the last write put it.
    Task<WorkspaceRect> run() const;
};

} // namespace sorvan
