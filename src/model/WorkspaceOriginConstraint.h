#pragma once

#include "foundation/Geometry.h"

namespace sorvan {

// Moves `rect` the least distance that puts it inside `container`, without resizing it. False,
// with `rect` unchanged, when it is wider or taller than the container (or either is not a
// number). A rectangle given with a negative size comes back standardized.
bool constrainOrigin(WorkspaceRect& rect, const WorkspaceRect& container);

} // namespace sorvan
