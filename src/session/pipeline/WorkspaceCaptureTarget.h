#pragma once

#include "foundation/Geometry.h"
#include "system/windows/records/WorkspaceWindowID.h"

#include <QUuid>

#include <cstdint>

namespace sorvan {

// One display to photograph for a snapshot drag.
struct WorkspaceCaptureScreen {
    std::uint32_t id = 0;  // the display number the capture service lists it under
    WorkspaceRect frame;   // screen points, origin at the primary display's bottom left
    double scale = 1;      // backing scale factor

    friend bool operator==(const WorkspaceCaptureScreen&, const WorkspaceCaptureScreen&) = default;
};

// One held window to photograph: its pane, its token and its frame as just read.
struct WorkspaceCaptureTarget {
    QUuid pane;
    WorkspaceWindowID id;
    WorkspaceRect bounds;  // window-server points, origin at the primary display's top left

    friend bool operator==(const WorkspaceCaptureTarget&, const WorkspaceCaptureTarget&) = default;
};

} // namespace sorvan
