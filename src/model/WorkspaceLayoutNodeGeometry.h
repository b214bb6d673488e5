#pragma once

#include "foundation/Geometry.h"
#include "model/WorkspaceLayoutNodeDefinition.h"
#include "model/WorkspaceSizeTable.h"
#include "model/WorkspaceTile.h"

#include <vector>

namespace sorvan {

// Geometry of a saved split tree. Unlike a live panel there are no headers, no dividers and
// no panel: the leaves share the rectangle among them. y is up.

// The leaves' rectangles in `rect`, by the ratios alone: no rounding, no minimums. Used to draw
// layout diagrams and to recognise a template.
std::vector<WorkspaceTile> tiles(const WorkspaceLayoutNodeDefinition& node, const WorkspaceRect& rect);

// The smallest area the tree needs: each leaf its entry of `minimumSizes` rounded up to whole
// points (0 × 0 without one), split children side by side or stacked.
WorkspaceSize minimumSize(const WorkspaceLayoutNodeDefinition& node, const WorkspaceSizeTable& minimumSizes);

// The leaves' window frames in `area`, depth-first: each split's first extent rounded to whole
// points and kept within both children's minimums. Does not check that the area is large
// enough (see WorkspaceScreenFitting::fittedFrames).
std::vector<WorkspaceTile> frames(const WorkspaceLayoutNodeDefinition& node, const WorkspaceRect& area,
                                  const WorkspaceSizeTable& minimumSizes);

} // namespace sorvan
