#include "platform/sim/views/SimWindowPainter.h"

#include "platform/sim/views/SimBitmap.h"
#include "platform/sim/views/SimWindowDrawing.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace sorvan::sim {

namespace {

// A title bar of 28 points on a window of 600 points, in proportion on any other size.
constexpr double titleBarShare = 28.0 / 600.0;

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
