/*
 * Derives a card's fill, border colour and border width from its hover state, appearance and
 * contrast, and paints them. The paint methods ask for these values on each call, so a changed
 * field shows at the next paint. Both save and restore the painter, leaving the caller's pen,
 * brush and hints intact.
 */
#include "app/theme/SorvanCardSurface.h"

#include "app/theme/SorvanAccent.h"

#include <QPainterPath>

namespace sorvan {

namespace {

QColor withOpacity(QColor color, qreal opacity)
{
    // Scales the alpha the colour already has instead of replacing it: alpha 0.5 with opacity 0.08
    // gives 0.04.
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

} // namespace

QColor SorvanCardSurface::fill() const
{
    const bool dark = appearance == views::Appearance::dark;
    if (isHovered) {
        return withOpacity(sorvanAccent(appearance), dark ? 0.12 : 0.07);
    }
    return withOpacity(views::primaryColor(appearance), dark ? 0.08 : 0.04);
}

QColor SorvanCardSurface::borderColor() const
{
    // Hover wins over contrast here; increased contrast then shows only in the border's width.
    if (isHovered) {
        return withOpacity(sorvanAccent(appearance), 0.65);
    }
    return withOpacity(views::primaryColor(appearance), contrast == views::Contrast::increased ? 0.3 : 0.1);
}

qreal SorvanCardSurface::borderWidth() const
{
    return contrast == views::Contrast::increased ? 1.5 : 1;
}

void SorvanCardSurface::paintFill(QPainter& painter, const QRectF& bounds) const
{
    QPainterPath shape;
    shape.addRoundedRect(bounds, cornerRadius, cornerRadius);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(shape, fill());
    painter.restore();
}

void SorvanCardSurface::paintBorder(QPainter& painter, const QRectF& bounds) const
{
    // A pen is centred on its path: inset by half the width so the whole line stays inside.
    const qreal width = borderWidth();
    const qreal inset = width / 2;
    const QRectF line = bounds.adjusted(inset, inset, -inset, -inset);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(borderColor(), width));
    painter.setBrush(Qt::NoBrush);
    // The radius shrinks with the inset so the stroke's outer edge keeps cornerRadius: width 1.5
    // gives 0.75 less.
    painter.drawRoundedRect(line, cornerRadius - inset, cornerRadius - inset);
    painter.restore();
}

} // namespace sorvan
