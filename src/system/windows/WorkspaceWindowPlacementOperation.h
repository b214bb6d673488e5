#pragma once

#include "foundation/Clock.h"
#include "foundation/Geometry.h"
#include "foundation/Task.h"
#include "system/windows/WorkspaceWindowPlacementWrite.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace sorvan {

// The writes and reads of putting a window into a Scene tile, apart from the system. It makes
// the writes it is given (placementWrites of the frame read before anything was written); then
// it reads back until three reads agree or one shows the request, and gives the position one
// more write when the origin is still off. The application's own size is accepted once the
// origin is right. Every contact with the window is an injected operation that runs on the
// window-control actor.
struct WorkspaceWindowPlacementOperation {
    WorkspaceRect requested;
    std::vector<WorkspaceWindowPlacementWrite> writes;
    std::function<Task<void>(std::size_t)> write;  // makes writes[index]
    std::function<Task<void>()> writePosition;     // the requested origin, once more
    std::function<WorkspaceRect()> read;
    std::shared_ptr<Clock> clock;  // of the pauses between reads

    // The frame read last. Errors of the operations and the clock pass through unchanged and
    // leave the window where the last write put it.
    Task<WorkspaceRect> run() const;
};

} // namespace sorvan
