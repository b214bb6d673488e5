#pragma once

#include "views/Appearance.h"

#include <QColor>
#include <QPainter>
#include <QRectF>

namespace sorvan {

// The ground and border of the drawer's cards: a rounded rectangle filled behind the card's
// content and stroked over it, stronger while the pointer is on the card and with increased
// contrast; part way between the two looks while the highlight eases in or out. A card paints the fill in its own paint event and the border from a child laid
// over its content that lets mouse events through.
struct SorvanCardSurface {
    // 0 the resting look, 1 the hovered look; in between a blend of the two.
    qreal highlight = 0;
    views::Appearance appearance = views::Appearance::light;
    views::Contrast contrast = views::Contrast::standard;

    static constexpr qreal cornerRadius = 16;

    QColor fill() const;
    QColor borderColor() const;
    qreal borderWidth() const;

    void paintFill(QPainter& painter, const QRectF& bounds) const;
    // The stroke lies inside the bounds.
    void paintBorder(QPainter& painter, const QRectF& bounds) const;
};

} // namespace sorvan
