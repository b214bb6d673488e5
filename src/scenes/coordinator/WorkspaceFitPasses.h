#pragma once

#include "foundation/Geometry.h"
#include "foundation/Task.h"
#include "model/WorkspaceLayoutNodeDefinition.h"
#include "scenes/coordinator/WorkspaceApplyRun.h"
#include "system/windows/records/WorkspaceWindowID.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace sorvan {

// What the fit passes work on: the windows an apply laid into their tiles, and what it last saw
// of each. Tile frames and the visible frame are in screen coordinates (y up), observed frames
// in placement coordinates (y down), as in the apply run.
struct WorkspaceFitInput {
    std::optional<WorkspaceLayoutNodeDefinition> root;
    std::vector<WorkspaceApplyAssignment> arranged;  // in arranging order
    std::map<QUuid, WorkspaceRect> tileFrames;       // by layout leaf ID
    std::map<QUuid, WorkspaceObservedFrame> observedFrames;  // by member ID
    // Awaited before every move of the window, and as the move's checkpoint; its error stops
    // the passes.
    std::function<Task<void>(WorkspaceWindowID)> revalidate;
    WorkspaceRect visibleFrame;
    double primaryDisplayHeight = 0;
};

struct WorkspaceFitResult {
    std::map<QUuid, WorkspaceObservedFrame> observedFrames;  // the input's, with every move and failure
    std::vector<QString> fitFailures;  // empty, or the one text that ended the passes
};

} // namespace sorvan
