#include "views/SidewaysScrollArea.h"

#include <QScrollBar>
#include <QWheelEvent>

#include <cmath>

namespace sorvan::views {

SidewaysScrollArea::SidewaysScrollArea(QWidget* parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void SidewaysScrollArea::wheelEvent(QWheelEvent* event)
{
    QScrollBar& bar = *horizontalScrollBar();
    // Pixels when the device gives them (a trackpad), else wheel steps of 120 eighths of a
    // degree, each a few rows' worth as a list scrolls.
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    int step = 0;
    if (!pixels.isNull())
        step = std::abs(pixels.x()) > std::abs(pixels.y()) ? pixels.x() : pixels.y();
    else
        step = (std::abs(angle.x()) > std::abs(angle.y()) ? angle.x() : angle.y()) * bar.singleStep() * 3 / 120;
    if (step == 0 || bar.maximum() == bar.minimum()) {
        event->ignore();
        return;
    }
    bar.setValue(bar.value() - step);
    event->accept();
}

} // namespace sorvan::views
