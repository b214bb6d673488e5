#pragma once

#include "foundation/Geometry.h"
#include "foundation/Task.h"
#include "model/WorkspaceLayoutDefinition.h"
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
    // By member ID: the window's frame before the apply first asked it to move (placement
    // coordinates). An extent still as it was then has not answered yet.
    std::map<QUuid, WorkspaceRect> framesBeforePlacing;
    // The tiles' saved minimum sizes: no shrink request asks for less.
    std::vector<WorkspaceMinimumSizeDefinition> savedMinimumSizes;
};

struct WorkspaceFitResult {
    std::map<QUuid, WorkspaceObservedFrame> observedFrames;  // the input's, with every move and failure
    std::vector<QString> fitFailures;  // empty, or the one text that ended the passes
    std::map<QUuid, WorkspaceRect> tileFrames;  // by layout leaf ID: the tiles as the passes left them
};

} // namespace sorvan
