/*
 * Fills a widget's whole rectangle with a colour worked out anew at each paint, so a new palette,
 * or a new value that the function reads, shows at the next repaint.
 */
#include "overview/views/TintedGround.h"

#include <QPainter>

namespace sorvan {

TintedGround::TintedGround(Fill fill, QWidget* parent) : QWidget(parent), fill_(std::move(fill)) {}

void TintedGround::setFill(Fill fill)
{
    fill_ = std::move(fill);
    update();
}

QColor TintedGround::currentFill() const
{
    // Without a function the colour is transparent, and the paint leaves what lies behind.
    return fill_ ? fill_(views::appearanceOf(palette())) : QColor(Qt::transparent);
}

void TintedGround::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), currentFill());
}

} // namespace sorvan
