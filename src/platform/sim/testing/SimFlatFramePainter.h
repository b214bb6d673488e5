#pragma once

#include "platform/sim/SimFramePainter.h"

#include <mutex>
#include <vector>

namespace sorvan::sim {

// A painter for tests that need no Qt Gui: every pixel the window covers takes its
// application's colour, the rest is opaque black or transparent; no title is drawn. It keeps
// the window frames it was asked for.
class SimFlatFramePainter final : public SimFramePainter {
public:
    platform::ScreenCaptureImage paint(const SimCaptureFrame& frame) const override;
    // The ground is opaque dark grey (0xFF202020).
    platform::ScreenCaptureImage paint(const SimDisplayCaptureFrame& frame) const override;

    std::vector<SimCaptureFrame> paintedFrames() const;

private:
    mutable std::mutex mutex_;
    mutable std::vector<SimCaptureFrame> frames_;
};

} // namespace sorvan::sim
