/*
 * Renders the source widget to a pixmap and fills a rounded rectangle with it, at an opacity kept
 * between 0 and 1.
 */
#include "app/drawer/DrawerRoundedEffect.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace sorvan {

DrawerRoundedEffect::DrawerRoundedEffect(qreal cornerRadius, QObject* parent)
    : QGraphicsEffect(parent), cornerRadius_(cornerRadius)
{
}

void DrawerRoundedEffect::setOpacity(qreal opacity)
{
    // std::clamp would hand NaN back, and NaN would then pass the check for zero in draw(), so it
    // becomes 0 first.
    const qreal clamped = std::isnan(opacity) ? 0 : std::clamp(opacity, 0.0, 1.0);
    if (clamped == opacity_)
        return;
    opacity_ = clamped;
    update();
}

void DrawerRoundedEffect::draw(QPainter* painter)
{
    if (opacity_ <= 0)
        return;
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    const QRectF bounds = boundingRectFor(sourceBoundingRect(Qt::LogicalCoordinates));
    // A textured fill rather than a clip path: the raster engine clips without antialiasing.
    QBrush brush(pixmap);
    // A brush's texture starts at the painter's origin, so it is moved to where the pixmap
    // belongs; otherwise the picture would sit shifted inside the rounded shape.
    brush.setTransform(QTransform::fromTranslate(offset.x(), offset.y()));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(brush);
    painter->setOpacity(painter->opacity() * opacity_);
    painter->drawRoundedRect(bounds, cornerRadius_, cornerRadius_);
    painter->restore();
}

} // namespace sorvan
