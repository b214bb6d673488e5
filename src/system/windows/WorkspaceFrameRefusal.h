#pragma once

#include "foundation/Geometry.h"
#include "system/windows/records/WorkspaceControlError.h"
#include "system/windows/records/WorkspaceWindowID.h"

namespace sorvan {

// A window that did not take the frame it was asked for, told in words: the size it refused
// (a window that keeps a smallest or largest size), or else the place. The frames belong in
// the log, not in the error a person reads.
WorkspaceControlError frameRefusalError(const WorkspaceWindowID& window, const WorkspaceRect& requested,
                                        const WorkspaceRect& actual);

} // namespace sorvan
