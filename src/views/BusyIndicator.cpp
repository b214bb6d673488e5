/*
 * Draws an arc turning on a ring; its timer runs only between the show and hide events, so a
 * hidden indicator asks for no repaints.
 */
#include "views/BusyIndicator.h"

#include "views/Appearance.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace sorvan::views {

BusyIndicator::BusyIndicator(int side, QWidget* parent) : QWidget(parent)
{
    setFixedSize(side, side);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    timer_.setInterval(80);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // Twelve steps of 80 ms make one turn, just under a second.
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
    const Appearance appearance = appearanceOf(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal stroke = width() >= small ? 2 : 1.5;
    const QRectF bounds = QRectF(rect()).adjusted(stroke, stroke, -stroke, -stroke);
    QColor ring = primaryColor(appearance);
    ring.setAlphaF(0.15f);
    painter.setPen(QPen(ring, stroke));
    painter.drawEllipse(bounds);
    painter.setPen(QPen(secondaryColor(appearance), stroke, Qt::SolidLine, Qt::RoundCap));
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise, so the minus turns the
    // arc clockwise: at 30 it starts at -480 and spans 1600.
    painter.drawArc(bounds, -angle_ * 16, 100 * 16);
}

} // namespace sorvan::views
