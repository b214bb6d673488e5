#pragma once

#include "foundation/Geometry.h"
#include "platform/ScreenCapture.h"
#include "platform/sim/SimDesktopSetup.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace sorvan::sim {

// What one screenshot of a simulated window shows, worked out by the simulated service and
// drawn by a SimFramePainter: an image of the configured size (the window's own size when the
// configuration names none) with the window placed in it as the configuration asks, in its
// application's colour and with its title.
struct SimCaptureFrame {
    int width = 0;  // pixels of the image
    int height = 0;
    WorkspaceRect window;  // where the window lands in the image, in pixels
    QString title;
    std::uint32_t applicationColour = 0;  // 0xRRGGBB
    bool opaque = false;  // false: what the window does not cover stays transparent

    // The frame of the window under the configuration; none when the configuration asks for a
    // size the service refuses (negative, or beyond maximumSide).
    static std::optional<SimCaptureFrame> of(const SimWindow& window, const std::optional<SimProcess>& owner,
                                             const platform::StreamConfiguration& configuration);

    static constexpr int maximumSide = 16384;

    friend bool operator==(const SimCaptureFrame&, const SimCaptureFrame&) = default;
};

// What one screenshot of a simulated display shows: the desktop's ground with the windows on
// show on that display, back to front, those the filter leaves out left out. An image of the
// configured size (the display's at its backing scale when the configuration names none).
struct SimDisplayCaptureFrame {
    struct Window {
        WorkspaceRect frame;  // in pixels of the image
        QString title;
        std::uint32_t applicationColour = 0;

        friend bool operator==(const Window&, const Window&) = default;
    };

    int width = 0;
    int height = 0;
    std::vector<Window> windows;  // back to front

    // `shown`: the display's windows on show, front to back, with their owners. None when the
    // configuration asks for a size the service refuses.
    static std::optional<SimDisplayCaptureFrame> of(
        const SimDisplay& display, const std::vector<std::pair<SimWindow, std::optional<SimProcess>>>& shown,
        const platform::StreamConfiguration& configuration);

    friend bool operator==(const SimDisplayCaptureFrame&, const SimDisplayCaptureFrame&) = default;
};

// The colour an application's windows are drawn in: derived from its bundle identifier, so it
// is the same on every run; grey for a window without a known owner.
std::uint32_t simApplicationColour(const std::optional<SimProcess>& owner);

} // namespace sorvan::sim
