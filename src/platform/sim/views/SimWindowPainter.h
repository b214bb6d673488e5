#pragma once

#include "platform/sim/SimFramePainter.h"

namespace sorvan::sim {

// Draws a simulated window as a screenshot shows it: its body in its application's colour
// under a darker title bar that carries its title. Needs a running Qt Gui application (for
// its fonts); thread-safe.
class SimWindowPainter final : public SimFramePainter {
public:
    platform::ScreenCaptureImage paint(const SimCaptureFrame& frame) const override;
    // The desktop's ground with its windows, as the viewer draws a display.
    platform::ScreenCaptureImage paint(const SimDisplayCaptureFrame& frame) const override;
};

} // namespace sorvan::sim
