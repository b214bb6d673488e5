/*
 * Draws a ring with a rotating arc, driven by a timer that is started on show and stopped on hide,
 * so a hidden indicator causes no repaints.
 */
#include "overview/views/BusyIndicator.h"

#include "overview/views/PanelChrome.h"
#include "views/Appearance.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace sorvan {

BusyIndicator::BusyIndicator(int side, QWidget* parent) : QWidget(parent)
{
    setFixedSize(side, side);
    // Clicks pass through to the widget beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    timer_.setInterval(80);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // Twelve steps of 30 degrees at 80 ms make a turn in about 0.96 seconds. The modulo keeps
        // the angle between 0 and 330.
        angle_ = (angle_ + 30) % 360;
        update();
    });
}

void BusyIndicator::showEvent(QShowEvent*)
{
    timer_.start();
}

void BusyIndicator::hideEvent(QHideEvent*)
{
    timer_.stop();
}

void BusyIndicator::paintEvent(QPaintEvent*)
{
    const views::Appearance appearance = views::appearanceOf(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = width() >= small ? 2 : 1.5;
    // Half of the pen's width falls outside the path, so without an inset the ring would be cut at
    // the widget's edge.
    const QRectF ring = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    painter.setPen(QPen(PanelChrome::primary(appearance, 0.15), stroke));
    painter.drawEllipse(ring);
    painter.setPen(QPen(views::secondaryColor(appearance), stroke, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise, so the negative start
    // turns the arc clockwise. At 30 degrees the start is -480 and the span 1600.
    painter.drawArc(ring, -angle_ * 16, 100 * 16);
}

} // namespace sorvan
