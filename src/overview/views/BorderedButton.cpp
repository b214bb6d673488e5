/*
 * Draws a push button by hand: a rounded ground, an optional symbol and the text, centred
 * together. The font set in the constructor drives everything else, since the symbol's side, the
 * size hint and the painting all measure with it. sizeHint() and paintEvent() add up the content's
 * width in the same way and have to stay in step, or the text would no longer fit the padding.
 */
#include "overview/views/BorderedButton.h"

#include "overview/views/PanelChrome.h"
#include "views/Appearance.h"
#include "views/SymbolImage.h"
#include "views/SystemFont.h"
#include "views/theme/SorvanAccent.h"

#include <QEvent>
#include <QPainter>

namespace sorvan {

namespace {

constexpr qreal symbolSpacing = 5;
constexpr qreal cornerRadius = 6;

} // namespace

BorderedButton::BorderedButton(Look look, Size size, QWidget* parent) : QPushButton(parent), look_(look), size_(size)
{
    setFont(views::systemFont(textPoints(), look_ == Look::prominent ? QFont::DemiBold : QFont::Normal));
    // Fixed in both directions, so a layout gives the button its size hint and does not stretch
    // it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// The symbol adds to the width, so the layout has to ask for the size hint again as well as
// repaint. An empty string removes the symbol and its spacing.
void BorderedButton::setSymbol(const QString& symbol)
{
    symbol_ = symbol;
    updateGeometry();
    update();
}

qreal BorderedButton::textPoints() const
{
    return size_ == Size::small ? 11 : size_ == Size::large ? 14 : 13;
}

QMarginsF BorderedButton::padding() const
{
    // The margins are in the order left, top, right, bottom.
    switch (size_) {
    case Size::small:
        return {8, 2, 8, 2};
    case Size::regular:
        return {12, 4, 12, 4};
    case Size::large:
        return {14, 7, 14, 7};
    }
    return {};
}

// The symbol is as high as the font's ascent, so it grows with the text size.
qreal BorderedButton::symbolSide() const
{
    return QFontMetricsF(font()).ascent();
}

QSize BorderedButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const QMarginsF margins = padding();
    qreal width = metrics.horizontalAdvance(text()) + margins.left() + margins.right();
    if (!symbol_.isEmpty())
        width += symbolSide() + symbolSpacing;
    const qreal height = metrics.height() + margins.top() + margins.bottom();
    // For a large button with a text 60 wide and an ascent of 13, the width is 60 + 28 + 13 + 5 =
    // 106. An explicitly set minimum size wins where it is larger.
    return QSize(qRound(width), qRound(height)).expandedTo(minimumSize());
}

QColor BorderedButton::foreground() const
{
    const views::Appearance appearance = views::appearanceOf(palette());
    QColor colour = look_ == Look::prominent ? QColor(Qt::white) : views::primaryColor(appearance);
    // Disabled buttons of both looks share the opacity of 0.4, and only enabled ones differ by
    // look.
    colour.setAlphaF(isEnabled() ? (look_ == Look::prominent ? 1.0f : 0.85f) : 0.4f);
    return colour;
}

void BorderedButton::paintEvent(QPaintEvent*)
{
    const views::Appearance appearance = views::appearanceOf(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    if (look_ == Look::prominent) {
        // Being pressed darkens the prominent ground but raises the opacity of the bordered one
        // from 0.06 to 0.14.
        QColor ground = isDown() ? sorvanAccentFixed().darker(125) : sorvanAccentFixed();
        if (!isEnabled())
            ground.setAlphaF(0.45f);
        PanelChrome::fillRounded(painter, bounds, cornerRadius, ground);
    } else {
        PanelChrome::fillRounded(painter, bounds, cornerRadius, PanelChrome::primary(appearance, isDown() ? 0.14 : 0.06));
        PanelChrome::strokeRoundedInside(painter, bounds, cornerRadius, PanelChrome::primary(appearance, 0.16), 1);
    }
    const QColor colour = foreground();
    const QFontMetricsF metrics(font());
    qreal contentWidth = metrics.horizontalAdvance(text());
    if (!symbol_.isEmpty())
        contentWidth += symbolSide() + symbolSpacing;
    // At the size hint this start equals the left padding: with a width of 106 and a content of
    // 78, x is 14.
    qreal x = (bounds.width() - contentWidth) / 2;
    if (!symbol_.isEmpty()) {
        const qreal side = symbolSide();
        painter.drawPixmap(QPointF(x, (bounds.height() - side) / 2),
                           views::SymbolImage::pixmap(symbol_, side, colour, devicePixelRatioF()));
        x += side + symbolSpacing;
    }
    painter.setPen(colour);
    painter.setFont(font());
    // The rectangle spans the full height, so the text is centred on the same middle line as the
    // symbol.
    painter.drawText(QRectF(x, 0, bounds.width() - x, bounds.height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}

} // namespace sorvan
