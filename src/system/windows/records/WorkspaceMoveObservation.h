#pragma once

#include "foundation/Geometry.h"
#include "foundation/Hash.h"
#include "system/windows/records/WorkspaceWindowID.h"

#include <unordered_map>
#include <vector>

namespace sorvan {

// The timings of one window within a batch live move.
struct WorkspaceMoveTiming {
    WorkspaceWindowID id;
    double resolveMilliseconds = 0;  // both resolutions of the move
    double writeMilliseconds = 0;
    double readMilliseconds = 0;
    double positionError = 0;  // points between the requested origin and the one read back

    friend bool operator==(const WorkspaceMoveTiming&, const WorkspaceMoveTiming&) = default;
};

// The result of one batch live move.
struct WorkspaceMoveObservation {
    std::unordered_map<WorkspaceWindowID, WorkspaceRect, Hash> bounds;  // read back per moved window
    double startedAt = 0;  // system uptime, seconds
    double finishedAt = 0;
    std::vector<WorkspaceMoveTiming> windows;  // in the order of the moves

    friend bool operator==(const WorkspaceMoveObservation&, const WorkspaceMoveObservation&) = default;
};

} // namespace sorvan
