/*
 * Paints the skeleton straight from the palette and the current size, without child widgets. The
 * accessible name is its only text and stays as last set until retitle is called again.
 */
#include "overview/views/PlaceholderCard.h"

#include "localisation/L10n.h"
#include "localisation/Localization.h"
#include "overview/views/PanelChrome.h"

#include <QPainter>
#include <QPainterPath>

namespace sorvan {

PlaceholderCard::PlaceholderCard(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    retitle();
}

void PlaceholderCard::retitle()
{
    setAccessibleName(L10n::localizedString(QStringLiteral("正在加载"), {}, Localization::shared().resolved()));
}

void PlaceholderCard::paintEvent(QPaintEvent*)
{
    const views::Appearance appearance = views::appearanceOf(palette());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    PanelChrome::fillRounded(painter, bounds, 16, PanelChrome::primary(appearance, 0.025));
    const QColor shape = PanelChrome::primary(appearance, 0.07);
    // Margins of 14 on both sides: a card 180 wide leaves 152 for the preview block.
    const qreal inner = bounds.width() - 28;
    // Icon and two text bars.
    PanelChrome::fillRounded(painter, QRectF(14, 14, 32, 32), 8, shape);
    // The bars sit around the icon's middle at y = 30: this one from 17.5 to 26.5, the next from
    // 33.5 to 40.5.
    PanelChrome::fillRounded(painter, QRectF(56, 14 + 16 - 8 - 4.5, 88, 9), 4.5, shape);
    PanelChrome::fillRounded(painter, QRectF(56, 14 + 16 + 3.5, 56, 7), 3.5, shape);
    // The preview block.
    PanelChrome::fillRounded(painter, QRectF(14, 60, inner, 60), 8, shape);
    // The footer, at the bottom however high the row makes the card: a bar and a dot.
    const qreal footer = bounds.height() - 14 - 16;
    PanelChrome::fillRounded(painter, QRectF(14, footer + 4, 66, 8), 4, shape);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shape);
    painter.drawEllipse(QRectF(14 + inner - 16, footer, 16, 16));
}

} // namespace sorvan
