#pragma once

#include "foundation/Geometry.h"

// The measures of a Scene panel, in points. Tiles are laid out inside the panel's content
// rectangle; every tile carries a header strip above its window, and the two children of a
// split are kept apart by a divider bar.
namespace sorvan::WorkspaceLayoutMetrics {

// Between the panel's left, right and bottom edges and its content rectangle.
inline constexpr double contentInset = 10;
// Above the content rectangle: the panel's title strip (the top inset is 48 + 10).
inline constexpr double titleStripHeight = 48;
inline constexpr double paneHeaderHeight = 28;
inline constexpr double dividerThickness = 12;

// Stored for every pane that is inserted.
inline constexpr WorkspaceSize defaultMinimumWindowSize{400, 220};
// Needed by a pane without a stored minimum: the default window plus its header.
inline constexpr WorkspaceSize defaultMinimumTileSize{400, 248};
// A fitted panel frame is never smaller.
inline constexpr WorkspaceSize smallestFrameSize{920, 420};

// A window may end up this much larger than asked before its minimum is learnt: windows round
// their sizes to their own increments.
inline constexpr double minimumSizeLearningTolerance = 12;
// The share of the first child of every split that an insertion or a drop makes.
inline constexpr double newSplitRatio = 0.5;

} // namespace sorvan::WorkspaceLayoutMetrics
