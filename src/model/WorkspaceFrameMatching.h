#pragma once

#include "foundation/Geometry.h"

namespace sorvan {

// Whether a window's frame counts as the one that was asked for. Windows snap their origin to
// whole points or a menu-bar edge and their size to a character cell or a content increment,
// so the size is given more slack than the origin.
inline constexpr double frameMatchOriginTolerance = 2;
inline constexpr double frameMatchSizeTolerance = 12;

// True when the minimum x and minimum y differ by at most 2 pt each and the widths and heights
// by at most 12 pt each, bounds included. Symmetric; any NaN makes the frames differ.
bool framesMatch(const WorkspaceRect& a, const WorkspaceRect& b);

} // namespace sorvan
