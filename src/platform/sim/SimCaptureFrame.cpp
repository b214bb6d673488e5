/*
 * Works out, as plain data, what a screenshot of a window or of a whole display shows; nothing is
 * drawn here. Both of() functions first settle the image size from the configuration and the
 * source's own size, giving no frame when a side is refused, and then map rectangles from points
 * to image pixels. Windows are coloured through simApplicationColour(), so an application has the
 * same colour in both kinds of frame.
 */
#include "platform/sim/SimCaptureFrame.h"

#include "foundation/CheckedConversion.h"

#include <QByteArray>

#include <algorithm>
#include <cmath>

namespace sorvan::sim {

namespace {

// A side of the window in pixels (one per point): 0 when unusable, at most the largest side
// the service captures.
double sourceSide(double points)
{
    // NaN and infinity count as unusable and give 0, not the largest side; without this test an
    // infinite side would be cut to the maximum and pass as real.
    if (!std::isfinite(points) || points <= 0)
        return 0;
    return std::min(points, static_cast<double>(SimCaptureFrame::maximumSide));
}

// A configured side in pixels; 0 takes the window's own side, rounded.
std::optional<int> imageSide(int configured, double source)
{
    // A refused size is no value, whereas 0 is a valid result: a window without a usable size
    // still yields a frame with an empty side. The source has been through sourceSide(), so it is
    // within the maximum already.
    if (configured < 0 || configured > SimCaptureFrame::maximumSide)
        return std::nullopt;
    if (configured > 0)
        return configured;
    return checkedRoundedIntegral<int>(source).value_or(0);
}

std::uint32_t rgb(double red, double green, double blue)
{
    const auto channel = [](double value) {
        return static_cast<std::uint32_t>(checkedRoundedIntegral<int>(std::clamp(value, 0.0, 1.0) * 255).value_or(0));
    };
    return (channel(red) << 16) | (channel(green) << 8) | channel(blue);
}

// A saturated but not glaring colour of the given hue (degrees).
std::uint32_t colourOfHue(std::uint32_t hue)
{
    constexpr double saturation = 0.55;
    constexpr double value = 0.8;
    const double chroma = value * saturation;
    // The remainder keeps the sector in 0 to 5, so the default case below is sector 5. A hue of 30
    // gives sector 0.5, chroma 0.44, x 0.22 and m 0.36, hence 0.8, 0.58 and 0.36, which is
    // 0xCC945C.
    const double sector = static_cast<double>(hue % 360) / 60.0;
    const double x = chroma * (1 - std::fabs(std::fmod(sector, 2.0) - 1));
    const double m = value - chroma;
    double r = 0, g = 0, b = 0;
    switch (static_cast<int>(sector)) {
    case 0: r = chroma, g = x; break;
    case 1: r = x, g = chroma; break;
    case 2: g = chroma, b = x; break;
    case 3: g = x, b = chroma; break;
    case 4: r = x, b = chroma; break;
    default: r = chroma, b = x; break;
    }
    return rgb(r + m, g + m, b + m);
}

} // namespace

std::optional<SimCaptureFrame> SimCaptureFrame::of(const SimWindow& window, const std::optional<SimProcess>& owner,
                                                   const platform::StreamConfiguration& configuration)
{
    // Standardised first, so that a rectangle with a negative width or height still counts with
    // its positive size.
    const WorkspaceRect bounds = window.bounds.standardized();
    const double sourceWidth = sourceSide(bounds.width());
    const double sourceHeight = sourceSide(bounds.height());
    const std::optional<int> width = imageSide(configuration.width, sourceWidth);
    const std::optional<int> height = imageSide(configuration.height, sourceHeight);
    if (!width || !height)
        return std::nullopt;

    SimCaptureFrame frame;
    frame.width = *width;
    frame.height = *height;
    frame.title = window.title;
    frame.applicationColour = simApplicationColour(owner);
    frame.opaque = configuration.shouldBeOpaque;
    // Without scaling the window keeps its own size at the top left, even where it is larger than
    // the image. When scaling a window with an empty side, neither branch runs and the rectangle
    // keeps its default, which also avoids a division by zero.
    if (!configuration.scalesToFit) {
        frame.window = {0, 0, sourceWidth, sourceHeight};
    } else if (sourceWidth > 0 && sourceHeight > 0) {
        if (configuration.preservesAspectRatio) {
            // The smaller ratio makes the whole window fit, and the rest is split evenly on both
            // sides. An 800 by 600 window in a 400 by 400 image gets the scale 0.5 and lands as
            // 400 by 300 at (0, 50). A small window is enlarged the same way.
            const double scale = std::min(*width / sourceWidth, *height / sourceHeight);
            const double scaledWidth = sourceWidth * scale;
            const double scaledHeight = sourceHeight * scale;
            frame.window = {(*width - scaledWidth) / 2, (*height - scaledHeight) / 2, scaledWidth, scaledHeight};
        } else {
            frame.window = {0, 0, static_cast<double>(*width), static_cast<double>(*height)};
        }
    }
    return frame;
}

std::uint32_t simApplicationColour(const std::optional<SimProcess>& owner)
{
    if (!owner)
        return 0x808080;
    // FNV-1a over the identifier: stable across runs, unlike Qt's seeded hashes.
    std::uint32_t hash = 2166136261u;
    for (const char byte : owner->bundleIdentifier.toUtf8()) {
        // The cast matters for bytes above 127: where char is signed they would otherwise spread
        // ones into the upper bits of the hash. The multiplication wraps modulo 2^32, as FNV-1a
        // requires.
        hash ^= static_cast<unsigned char>(byte);
        hash *= 16777619u;
    }
    // One of twelve hues 30° apart, taken from the hash's high bits: FNV-1a's low bits barely
    // tell names apart that differ near their end ("TextEdit", "Terminal" and "finder" all
    // came out purple).
    return colourOfHue((hash >> 16) % 12 * 30);
}

std::optional<SimDisplayCaptureFrame> SimDisplayCaptureFrame::of(
    const SimDisplay& display, const std::vector<std::pair<SimWindow, std::optional<SimProcess>>>& shown,
    const platform::StreamConfiguration& configuration)
{
    const WorkspaceRect area = display.frame.standardized();
    // A backing scale that is not a positive finite number counts as 1, so the image size stays
    // usable.
    const double scale = std::isfinite(display.backingScaleFactor) && display.backingScaleFactor > 0
                             ? display.backingScaleFactor
                             : 1.0;
    const std::optional<int> width = imageSide(configuration.width, sourceSide(area.width() * scale));
    const std::optional<int> height = imageSide(configuration.height, sourceSide(area.height() * scale));
    if (!width || !height)
        return std::nullopt;
    SimDisplayCaptureFrame frame;
    frame.width = *width;
    frame.height = *height;
    // Image pixels per point, separately for both axes. A 1440 by 900 display at backing scale 2
    // with no configured size gives 2880 by 1800 and a factor of 2; a window 60 points right of
    // the display's left edge then starts at pixel 120.
    const double xScale = area.width() > 0 ? *width / area.width() : 0;
    const double yScale = area.height() > 0 ? *height / area.height() : 0;
    // Walked in reverse because the input is front to back and the frame is back to front, the
    // order for painting. Rectangles are not clipped, so a window may reach beyond the image.
    for (auto window = shown.rbegin(); window != shown.rend(); ++window) {
        const WorkspaceRect bounds = window->first.bounds.standardized();
        frame.windows.push_back({{(bounds.minX() - area.minX()) * xScale, (bounds.minY() - area.minY()) * yScale,
                                  bounds.width() * xScale, bounds.height() * yScale},
                                 window->first.title,
                                 simApplicationColour(window->second)});
    }
    return frame;
}

} // namespace sorvan::sim
