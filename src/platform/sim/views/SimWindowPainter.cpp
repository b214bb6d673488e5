#include "platform/sim/views/SimWindowPainter.h"

#include "platform/sim/views/SimWindowDrawing.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstring>
#include <vector>

namespace sorvan::sim {

namespace {

// A title bar of 28 points on a window of 600 points, in proportion on any other size.
constexpr double titleBarShare = 28.0 / 600.0;

platform::ScreenCaptureImage bitmapOf(const QImage& image)
{
    const int width = image.width();
    const int height = image.height();
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        std::memcpy(pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width), image.constScanLine(y),
                    static_cast<std::size_t>(width) * sizeof(std::uint32_t));
    return platform::ScreenCaptureImage(width, height, std::move(pixels));
}

} // namespace

platform::ScreenCaptureImage SimWindowPainter::paint(const SimCaptureFrame& frame) const
{
    QImage image(frame.width, frame.height, QImage::Format_ARGB32_Premultiplied);
    image.fill(frame.opaque ? QColor(Qt::black) : QColor(Qt::transparent));
    const QRectF window(frame.window.origin.x, frame.window.origin.y, frame.window.size.width, frame.window.size.height);
    if (!window.isEmpty()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        drawSimWindow(painter, window, std::max(1.0, window.height() * titleBarShare), frame.title,
                      QColor::fromRgb(frame.applicationColour));
    }
    return bitmapOf(image);
}

} // namespace sorvan::sim
