/*
 * Keeps a card's hover flag apart from its highlight strength: the flag switches at once, while
 * the strength follows through a transition that repaints the card. The surface painter takes that
 * strength as a plain number, so it holds no hover state of its own.
 */
#include "overview/views/CardHoverHighlight.h"

#include "views/theme/SorvanCardSurface.h"

#include <QPainter>
#include <QWidget>

namespace sorvan {

CardHoverHighlight::CardHoverHighlight(QWidget& card, const WindowLayoutPickerServices& services) : card_(card)
{
    // Without a clock or an executor transition_ stays null, and amount() jumps between 0 and 1.
    if (services.clock && services.mainExecutor != nullptr)
        transition_ = std::make_unique<EaseOutTransition>(services.mainExecutor, services.clock, duration,
                                                          [&card](double) { card.update(); });
}

void CardHoverHighlight::setHovered(bool hovered)
{
    // Repeating the current flag does not restart a running transition.
    if (hovered_ == hovered)
        return;
    hovered_ = hovered;
    if (transition_)
        transition_->run(hovered);
    card_.update();
}

qreal CardHoverHighlight::amount() const
{
    if (!transition_)
        return hovered_ ? 1 : 0;
    return transition_->value();
}

void paintCardSurface(QWidget& card, qreal highlight, views::Contrast contrast)
{
    QPainter painter(&card);
    painter.setRenderHint(QPainter::Antialiasing);
    const SorvanCardSurface surface{
        .highlight = highlight, .appearance = views::appearanceOf(card.palette()), .contrast = contrast};
    surface.paintFill(painter, QRectF(card.rect()));
    surface.paintBorder(painter, QRectF(card.rect()));
}

} // namespace sorvan
