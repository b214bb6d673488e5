#include "overview/views/CardCircleButton.h"

#include "views/BusyIndicator.h"
#include "overview/views/PanelChrome.h"
#include "views/Appearance.h"
#include "views/SymbolImage.h"

#include <QMouseEvent>
#include <QPainter>

namespace sorvan {

CardCircleButton::CardCircleButton(QString symbol, QWidget* parent)
    : QAbstractButton(parent)
    , symbol_(std::move(symbol))
    , indicator_(new views::BusyIndicator(views::BusyIndicator::mini, this))
{
    setFixedSize(side, side);
    // Tab reaches it; a click leaves the keyboard where it was. The close or delete it starts
    // disables it, and a button disabled with the keyboard would hand it to the next card,
    // scrolling the list there.
    setFocusPolicy(Qt::TabFocus);
    indicator_->move((side - views::BusyIndicator::mini) / 2, (side - views::BusyIndicator::mini) / 2);
    indicator_->hide();
}

void CardCircleButton::setBusy(bool busy)
{
    if (busy_ == busy)
        return;
    busy_ = busy;
    indicator_->setVisible(busy);
    update();
}

bool CardCircleButton::hitButton(const QPoint& position) const
{
    const QPointF offset = QPointF(position) - QRectF(rect()).center();
    return offset.x() * offset.x() + offset.y() * offset.y() <= side * side / 4.0;
}

void CardCircleButton::showEvent(QShowEvent* event)
{
    appearedSincePress_ = true;
    QAbstractButton::showEvent(event);
}

void CardCircleButton::mousePressEvent(QMouseEvent* event)
{
    appearedSincePress_ = false;
    QAbstractButton::mousePressEvent(event);
}

void CardCircleButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The window system tells the second press of a double click only as the double click.
    if (appearedSincePress_) {
        event->accept();
        return;
    }
    QAbstractButton::mouseDoubleClickEvent(event);
}

void CardCircleButton::paintEvent(QPaintEvent*)
{
    const views::Appearance appearance = views::appearanceOf(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(PanelChrome::primary(appearance, fillOpacity(isEnabled())));
    painter.drawEllipse(QRectF(rect()));
    if (busy_)
        return;
    // A disabled control's symbol is dimmed, as the platform dims a disabled label.
    const QColor colour = isEnabled() ? views::primaryColor(appearance) : views::secondaryColor(appearance);
    const QPixmap pixmap = views::SymbolImage::pixmap(symbol_, symbolSide, colour, devicePixelRatioF());
    painter.drawPixmap(QPointF((side - symbolSide) / 2, (side - symbolSide) / 2), pixmap);
}

} // namespace sorvan
