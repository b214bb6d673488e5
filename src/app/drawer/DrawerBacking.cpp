/*
 * Paints one antialiased rounded rectangle in the tint colour, and the setters ask for a repaint
 * only when the stored value really changes.
 */
#include "app/drawer/DrawerBacking.h"

#include "app/drawer/DrawerHostingContainer.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace sorvan {

DrawerBacking::DrawerBacking(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void DrawerBacking::setTint(const QColor& tint)
{
    if (tint == tint_)
        return;
    tint_ = tint;
    update();
}

void DrawerBacking::setOpacity(qreal opacity)
{
    // NaN has to be caught first: std::clamp would pass it through, and as NaN never equals itself
    // every later call would repaint.
    const qreal clamped = std::isnan(opacity) ? 0 : std::clamp(opacity, 0.0, 1.0);
    if (clamped == opacity_)
        return;
    opacity_ = clamped;
    update();
}

void DrawerBacking::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Multiplies with the tint's own alpha, so a half-transparent tint at opacity 0.5 covers a
    // quarter.
    painter.setOpacity(opacity_);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tint_);
    painter.drawRoundedRect(QRectF(rect()), DrawerHostingContainer::cornerRadius, DrawerHostingContainer::cornerRadius);
}

} // namespace sorvan
