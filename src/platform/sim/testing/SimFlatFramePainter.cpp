/*
 * Paints captures as flat colours by testing each pixel's centre against window rectangles. A
 * window capture first records its request in a list under a mutex, then checks the size and
 * paints; a display capture leaves no record. Tests read the list back through paintedFrames.
 */
#include "platform/sim/testing/SimFlatFramePainter.h"

#include <cstddef>
#include <stdexcept>

namespace sorvan::sim {

platform::ScreenCaptureImage SimFlatFramePainter::paint(const SimCaptureFrame& frame) const
{
    {
        // The lock covers the list alone and is released before painting. A frame refused below
        // for its size is already recorded.
        std::lock_guard lock(mutex_);
        frames_.push_back(frame);
    }
    // Checked ahead of the casts to an unsigned size, where -1 would turn into a huge number; zero
    // passes and gives no pixels.
    if (frame.width < 0 || frame.height < 0)
        throw std::invalid_argument("a frame cannot have a negative size");
    const std::uint32_t background = frame.opaque ? 0xFF000000u : 0u;
    const std::uint32_t body = 0xFF000000u | frame.applicationColour;
    const WorkspaceRect window = frame.window.standardized();
    std::vector<std::uint32_t> pixels;
    pixels.reserve(static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height));
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            // A pixel belongs to the window when its centre does.
            const double cx = x + 0.5;
            const double cy = y + 0.5;
            // Left and top edges count, right and bottom ones do not: a window from x 0.5 to 2.5
            // covers pixels 0 and 1 (centres 0.5 and 1.5) but not 2.
            const bool covered = cx >= window.minX() && cx < window.maxX() && cy >= window.minY() && cy < window.maxY();
            pixels.push_back(covered ? body : background);
        }
    }
    return platform::ScreenCaptureImage(frame.width, frame.height, std::move(pixels));
}

platform::ScreenCaptureImage SimFlatFramePainter::paint(const SimDisplayCaptureFrame& frame) const
{
    if (frame.width < 0 || frame.height < 0)
        throw std::invalid_argument("a frame cannot have a negative size");
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height),
                                      0xFF202020u);
    // Later windows overwrite earlier ones, so the list runs from back to front.
    for (const SimDisplayCaptureFrame::Window& window : frame.windows) {
        const WorkspaceRect r = window.frame.standardized();
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                const double cx = x + 0.5;
                const double cy = y + 0.5;
                if (cx >= r.minX() && cx < r.maxX() && cy >= r.minY() && cy < r.maxY())
                    pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width) +
                           static_cast<std::size_t>(x)] = 0xFF000000u | window.applicationColour;
            }
        }
    }
    return platform::ScreenCaptureImage(frame.width, frame.height, std::move(pixels));
}

std::vector<SimCaptureFrame> SimFlatFramePainter::paintedFrames() const
{
    std::lock_guard lock(mutex_);
    return frames_;
}

} // namespace sorvan::sim
