/*
 * Paints a window in layers, body, bar, then title, each over the last. The painter is left with
 * the title's font and a white pen.
 */
#include "platform/sim/views/SimWindowDrawing.h"

#include "foundation/CheckedConversion.h"

#include <QFont>
#include <QPainter>

#include <algorithm>

namespace sorvan::sim {

void drawSimWindow(QPainter& painter, const QRectF& window, double titleBarHeight, const QString& title, QColor body)
{
    painter.fillRect(window, body);
    // No more than the window, and nothing for a NaN height.
    const double barHeight = std::min(std::max(titleBarHeight, 0.0), std::max(window.height(), 0.0));
    const QRectF bar(window.left(), window.top(), window.width(), barHeight);
    painter.fillRect(bar, body.darker(160));
    // Negated so that a NaN height, which fails every comparison, ends here too.
    if (!(barHeight >= 4) || title.isEmpty())
        return;
    QFont font = painter.font();
    // A bar of 4 gives 2.4, raised to 3; a height that does not convert becomes 0 and then 3.
    font.setPixelSize(std::max(3, checkedIntegral<int>(barHeight * 0.6).value_or(0)));
    painter.setFont(font);
    painter.setPen(Qt::white);
    const QRectF text = bar.adjusted(barHeight / 2, 0, -barHeight / 2, 0);
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                     painter.fontMetrics().elidedText(title, Qt::ElideRight,
                                                      std::max(0, checkedIntegral<int>(text.width()).value_or(0))));
}

} // namespace sorvan::sim
