#pragma once

#include "platform/ScreenCaptureImage.h"
#include "session/pipeline/WorkspaceCaptureTarget.h"

#include <cstdint>
#include <vector>

namespace sorvan {

// A held window's picture and the window-server number it was matched to.
struct WorkspaceCapturedWindow {
    WorkspaceCaptureTarget target;
    std::uint32_t cgID = 0;
    platform::ScreenCaptureImage image;
};

// A display's picture without the held windows and the Scene's own panels.
struct WorkspaceCapturedBackground {
    WorkspaceCaptureScreen screen;
    platform::ScreenCaptureImage image;
};

// The pictures of one snapshot drag: windows in the targets' order, backgrounds in the
// screens' order.
struct WorkspaceDragImages {
    std::vector<WorkspaceCapturedWindow> windows;
    std::vector<WorkspaceCapturedBackground> backgrounds;
};

} // namespace sorvan
