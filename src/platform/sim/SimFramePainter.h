#pragma once

#include "platform/ScreenCaptureImage.h"
#include "platform/sim/SimCaptureFrame.h"

namespace sorvan::sim {

// Draws the screenshots of the simulated screen-capture service. Drawing text needs Qt Gui,
// which only views may use, so the simulated service owns this interface and the composition
// root (or a test) plugs a painter in. Called from any thread, never under the desktop's lock.
class SimFramePainter {
public:
    virtual ~SimFramePainter() = default;

    // An image of exactly frame.width × frame.height pixels.
    virtual platform::ScreenCaptureImage paint(const SimCaptureFrame& frame) const = 0;
    // An image of exactly frame.width × frame.height pixels, opaque.
    virtual platform::ScreenCaptureImage paint(const SimDisplayCaptureFrame& frame) const = 0;
};

} // namespace sorvan::sim
