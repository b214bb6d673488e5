#pragma once

#include "foundation/Geometry.h"
#include "model/WorkspaceLayout.h"

#include <memory>

namespace sorvan {

class WorkspaceDragDiagnostics;

// One whole-Scene snapshot drag as far as the session needs it while the drag runs: the
// session takes the panel's mouse events and stays where it is while one exists.
struct WorkspaceSnapshotDrag {
    enum class Phase { preparing, dragging, placing };

    std::shared_ptr<WorkspaceDragDiagnostics> trace;
    WorkspaceLayout startLayout;
    WorkspacePoint startPoint;
    double startTime = 0;
    WorkspaceRect destination;
    bool released = false;
    Phase phase = Phase::preparing;
};

} // namespace sorvan
