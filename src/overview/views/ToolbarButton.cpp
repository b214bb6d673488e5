/*
 * Draws a round button in layers (an opaque disc if asked for, a faint tint, a ring if asked for,
 * the symbol) and takes clicks only inside the circle. Hover events and setDisplayOptions() just
 * store flags and ask for a repaint; paintEvent() reads them together with the pressed state.
 */
#include "overview/views/ToolbarButton.h"

#include "overview/views/PanelChrome.h"
#include "views/SymbolImage.h"

#include <QPainter>

namespace sorvan {

ToolbarButton::ToolbarButton(const QString& symbol, qreal side, qreal symbolPoints, QWidget* parent)
    : QAbstractButton(parent), symbol_(symbol), side_(side), symbolPoints_(symbolPoints)
{
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::TabFocus);
}

void ToolbarButton::setDisplayOptions(bool reduceTransparency, bool increasedContrast)
{
    reduceTransparency_ = reduceTransparency;
    increasedContrast_ = increasedContrast;
    update();
}

qreal ToolbarButton::fillOpacity(bool pressed, bool hovered)
{
    // Pressed wins over hovered: a press under the pointer gives 0.12, not 0.075.
    if (pressed)
        return 0.12;
    return hovered ? 0.075 : 0.035;
}

QSize ToolbarButton::sizeHint() const
{
    const int side = qRound(side_);
    return {side, side};
}

void ToolbarButton::paintEvent(QPaintEvent*)
{
    const views::Appearance appearance = views::appearanceOf(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(0, 0, side_, side_);
    painter.setPen(Qt::NoPen);
    // Goes under the tint, which alone is too faint to hide what lies behind the button.
    if (reduceTransparency_) {
        painter.setBrush(views::controlBackgroundColor(appearance));
        painter.drawEllipse(disc);
    }
    painter.setBrush(PanelChrome::primary(appearance, fillOpacity(isDown(), hovered_)));
    painter.drawEllipse(disc);
    if (increasedContrast_) {
        QPen ring(PanelChrome::primary(appearance, 0.3), 1.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        painter.setPen(ring);
        painter.setBrush(Qt::NoBrush);
        // A pen straddles its path, so half of its 1.5 is taken off each side: on a disc of 32 the
        // path is 30.5 across and the ring's outer edge stays at 32.
        painter.drawEllipse(disc.adjusted(0.75, 0.75, -0.75, -0.75));
    }
    const QPixmap symbol =
        views::SymbolImage::pixmap(symbol_, symbolPoints_, views::primaryColor(appearance), devicePixelRatioF());
    painter.drawPixmap(QPointF((side_ - symbolPoints_) / 2, (side_ - symbolPoints_) / 2), symbol);
}

bool ToolbarButton::hitButton(const QPoint& position) const
{
    const QPointF centre(side_ / 2, side_ / 2);
    // Measures from the middle of the pixel. On a side of 32 the corner pixel lies 15.5 off both
    // ways, 480.5 against the 256 allowed, and is refused.
    const QPointF offset = QPointF(position) + QPointF(0.5, 0.5) - centre;
    return offset.x() * offset.x() + offset.y() * offset.y() <= (side_ / 2) * (side_ / 2);
}

void ToolbarButton::enterEvent(QEnterEvent* event)
{
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ToolbarButton::leaveEvent(QEvent* event)
{
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace sorvan
