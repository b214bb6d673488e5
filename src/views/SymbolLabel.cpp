/*
 * Draws a tinted symbol and one line of text side by side, with the size hint and the painting
 * built from the same padding, symbol side and spacing. Setters that can alter the layout ask for
 * new geometry as well as a repaint, while those for colours and corner radius only repaint.
 */
#include "views/SymbolLabel.h"

#include "views/SymbolImage.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace sorvan::views {

SymbolLabel::SymbolLabel(QWidget* parent) : QWidget(parent)
{
    // Layouts neither stretch nor shrink the label, so it keeps the size from sizeHint().
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SymbolLabel::setSymbol(const QString& symbol)
{
    symbol_ = symbol;
    updateGeometry();
    update();
}

void SymbolLabel::setText(const QString& text)
{
    text_ = text;
    updateGeometry();
    update();
}

void SymbolLabel::setForeground(const QColor& color)
{
    foreground_ = color;
    update();
}

void SymbolLabel::setBackground(const QColor& color)
{
    background_ = color;
    update();
}

void SymbolLabel::setPadding(const QMarginsF& padding)
{
    padding_ = padding;
    updateGeometry();
    update();
}

void SymbolLabel::setCornerRadius(qreal radius)
{
    cornerRadius_ = radius;
    update();
}

qreal SymbolLabel::symbolSide() const
{
    // A symbol stands as tall as the text's capitals and descenders, like a glyph of the font.
    return std::round(QFontMetricsF(font()).height() * 0.9);
}

QSize SymbolLabel::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const qreal width = padding_.left() + symbolSide() + symbolSpacing + metrics.horizontalAdvance(text_)
                        + padding_.right();
    const qreal height = padding_.top() + std::max(metrics.height(), symbolSide()) + padding_.bottom();
    // toSize() rounds to the nearest integer and may drop a fraction the text needs, so one pixel
    // is added to the width: 80.4 becomes 80, then 81.
    return QSizeF(width, height).toSize().expandedTo(QSize(1, 1)) + QSize(1, 0);
}

void SymbolLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(rect());
    if (background_.alpha() > 0) {
        QPainterPath ground;
        ground.addRoundedRect(bounds, cornerRadius_, cornerRadius_);
        painter.fillPath(ground, background_);
    }
    const QRectF content = bounds.marginsRemoved(padding_);
    const qreal side = symbolSide();
    const QPixmap image = SymbolImage::pixmap(symbol_, side, foreground_, devicePixelRatioF());
    // Without an icon the symbol's room stays empty and the text keeps its place, matching the
    // size hint.
    if (!image.isNull()) {
        painter.drawPixmap(QPointF(content.left(), content.center().y() - side / 2), image);
    }
    painter.setPen(foreground_);
    painter.setFont(font());
    const QRectF textArea(content.left() + side + symbolSpacing, content.top(), content.width() - side - symbolSpacing,
                          content.height());
    painter.drawText(textArea, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text_);
}

void SymbolLabel::changeEvent(QEvent* event)
{
    // The symbol's side and the text's extent both follow the font, so the size hint is out of
    // date after a font change.
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

} // namespace sorvan::views
