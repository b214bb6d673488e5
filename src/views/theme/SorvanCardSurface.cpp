/*
 * Works out a card's fill and border from its highlight, appearance and contrast, and paints them
 * as rounded rectangles. Each colour is a blend from a faint primary colour to a faint accent,
 * moved along by the highlight. The struct keeps no painting state, so a change to its fields
 * shows at the next paint.
 */
#include "views/theme/SorvanCardSurface.h"

#include "views/theme/SorvanAccent.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace sorvan {

namespace {

QColor withOpacity(QColor color, qreal opacity)
{
    // Scales the alpha the colour already has: 0.5 at an opacity of 0.08 becomes 0.04.
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

// Each channel, alpha included, a fraction `amount` of the way from `from` to `to`.
QColor blend(const QColor& from, const QColor& to, qreal amount)
{
    // NaN and infinity count as 0, the resting look; other values are held to 0 to 1.
    const qreal t = std::isfinite(amount) ? std::clamp(amount, 0.0, 1.0) : 0.0;
    if (t <= 0)
        return from;
    if (t >= 1)
        return to;
    // A channel going from 0.2 to 0.6 with t at 0.25 comes out at 0.3.
    const auto mix = [t](float a, float b) { return static_cast<float>(a + (b - a) * t); };
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    return QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()), mix(a.blueF(), b.blueF()),
                            mix(a.alphaF(), b.alphaF()));
}

} // namespace

QColor SorvanCardSurface::fill() const
{
    const bool dark = appearance == views::Appearance::dark;
    return blend(withOpacity(views::primaryColor(appearance), dark ? 0.08 : 0.04),
                 withOpacity(sorvanAccent(appearance), dark ? 0.12 : 0.07), highlight);
}

QColor SorvanCardSurface::borderColor() const
{
    // Contrast changes only the resting end; at full highlight it shows in the border's width
    // alone.
    return blend(withOpacity(views::primaryColor(appearance), contrast == views::Contrast::increased ? 0.3 : 0.1),
                 withOpacity(sorvanAccent(appearance), 0.65), highlight);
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
    // The radius shrinks with the inset so that the line's outer edge keeps the fill's corner: a
    // width of 1.5 gives 16 - 0.75 = 15.25.
    painter.drawRoundedRect(line, cornerRadius - inset, cornerRadius - inset);
    painter.restore();
}

} // namespace sorvan
