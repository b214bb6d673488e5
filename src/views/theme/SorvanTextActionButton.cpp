/*
 * Draws a text button with an optional symbol before it and works out its size. sizeHint and
 * paintEvent both take the symbol's side from symbolSide and the gap from symbolSpacing, so the
 * space asked for matches what is drawn; a change to one needs the same change in the other.
 */
#include "views/theme/SorvanTextActionButton.h"

#include "views/SymbolImage.h"
#include "views/theme/SorvanAccent.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>

#include <cmath>

namespace sorvan {

SorvanTextActionButton::SorvanTextActionButton(QWidget* parent) : QAbstractButton(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void SorvanTextActionButton::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        click();
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void SorvanTextActionButton::setSymbol(const QString& symbol)
{
    symbol_ = symbol;
    updateGeometry();
    update();
}

QColor SorvanTextActionButton::foreground(bool enabled, views::Appearance appearance)
{
    return enabled ? sorvanAccent(appearance) : views::secondaryColor(appearance);
}

qreal SorvanTextActionButton::symbolSide() const
{
    // Nine tenths of the line height, in whole units: a height of 17 gives 15.3, so 15. Zero means
    // no symbol, and callers test for it before adding the gap.
    return symbol_.isEmpty() ? 0 : std::round(QFontMetricsF(font()).height() * 0.9);
}

QSize SorvanTextActionButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const qreal side = symbolSide();
    const qreal width = side + (side > 0 ? symbolSpacing : 0) + metrics.horizontalAdvance(text());
    // Rounded up so that a fraction of a pixel does not cut the last letter.
    return QSizeF(std::ceil(width), std::ceil(std::max(metrics.height(), side))).toSize().expandedTo(QSize(1, 1));
}

void SorvanTextActionButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity(isDown()));
    const QColor color = foreground(isEnabled(), views::appearanceOf(palette()));
    const qreal side = symbolSide();
    qreal x = 0;
    if (side > 0) {
        const QPixmap image = views::SymbolImage::pixmap(symbol_, side, color, devicePixelRatioF());
        if (!image.isNull()) {
            painter.drawPixmap(QPointF(0, (height() - side) / 2), image);
        }
        // The text moves over even if the pixmap is null, since sizeHint has already counted that
        // space.
        x = side + symbolSpacing;
    }
    painter.setPen(color);
    painter.setFont(font());
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     text());
}

} // namespace sorvan
