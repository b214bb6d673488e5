#include "platform/sim/views/SimWindowPainter.h"

#include "foundation/CheckedConversion.h"
#include "platform/sim/views/SimBitmap.h"

#include <QColor>
#include <QFont>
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
        const QColor body = QColor::fromRgb(frame.applicationColour);
        painter.fillRect(window, body);
        const double barHeight = std::max(1.0, window.height() * titleBarShare);
        const QRectF bar(window.left(), window.top(), window.width(), barHeight);
        painter.fillRect(bar, body.darker(160));
        if (barHeight >= 4 && !frame.title.isEmpty()) {
            QFont font = painter.font();
            font.setPixelSize(std::max(3, checkedIntegral<int>(barHeight * 0.6).value_or(0)));
            painter.setFont(font);
            painter.setPen(Qt::white);
            const QRectF text = bar.adjusted(barHeight / 2, 0, -barHeight / 2, 0);
            painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                             painter.fontMetrics().elidedText(frame.title, Qt::ElideRight,
                                                              std::max(0, checkedIntegral<int>(text.width()).value_or(0))));
        }
    }
    return bitmapOf(image);
}

} // namespace sorvan::sim
