/*
 * Turns capture frames into bitmaps by painting on a QImage and passing it to bitmapOf. Both
 * overloads use the frame's rectangles as image pixels, unscaled, and share drawSimWindow and the
 * title bar's proportion.
 */
#include "platform/sim/views/SimWindowPainter.h"

#include "platform/views/BitmapImage.h"
#include "platform/sim/views/SimWindowDrawing.h"

#include <QColor>
#include <QImage>
#include <QLinearGradient>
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
    // A new QImage holds undefined pixels, so the fill is needed even when the window is empty.
    image.fill(frame.opaque ? QColor(Qt::black) : QColor(Qt::transparent));
    const QRectF window(frame.window.origin.x, frame.window.origin.y, frame.window.size.width, frame.window.size.height);
    if (!window.isEmpty()) {
        // The painter's scope ends before bitmapOf reads the image.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, false);
        // A window 300 high gets a bar of 14; one 15 high would get 0.7, raised to 1.
        drawSimWindow(painter, window, std::max(1.0, window.height() * titleBarShare), frame.title,
                      QColor::fromRgb(frame.applicationColour));
    }
    return platform::bitmapOf(image);
}

platform::ScreenCaptureImage SimWindowPainter::paint(const SimDisplayCaptureFrame& frame) const
{
    QImage image(frame.width, frame.height, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // The viewer's wallpaper, so a display's picture looks like the display.
    QLinearGradient wallpaper(0, 0, 0, frame.height);
    wallpaper.setColorAt(0, QColor(0x3B, 0x5B, 0x86));
    wallpaper.setColorAt(1, QColor(0x7A, 0x95, 0xB8));
    // Covers the whole image, which has no other fill.
    painter.fillRect(image.rect(), wallpaper);
    painter.setRenderHint(QPainter::Antialiasing, false);
    // Painted in list order, so a later window covers an earlier one.
    for (const SimDisplayCaptureFrame::Window& window : frame.windows) {
        const QRectF r(window.frame.origin.x, window.frame.origin.y, window.frame.size.width, window.frame.size.height);
        if (!r.isEmpty())
            drawSimWindow(painter, r, std::max(1.0, r.height() * titleBarShare), window.title,
                          QColor::fromRgb(window.applicationColour));
    }
    // This painter is still in scope, so it is ended by hand before the pixels are read.
    painter.end();
    return platform::bitmapOf(image);
}

} // namespace sorvan::sim
