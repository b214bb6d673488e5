#pragma once

#include "foundation/Geometry.h"

#include <QString>

namespace sorvan {

// One reading of a window's frame from two independent sources, both in the top-left-origin
// space of the primary display. A placement trusts a frame only when the two agree.
struct WindowLayoutObservation {
    WorkspaceRect accessibility; // from the accessibility position and size
    WorkspaceRect windowServer;  // the window server's bounds of the same window

    // "AX=(…), WindowServer=(…)" for log lines and failure details.
    QString logDescription() const;

    friend bool operator==(const WindowLayoutObservation&, const WindowLayoutObservation&) = default;
};

} // namespace sorvan
