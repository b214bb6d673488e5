#include "overview/views/CardHoverHighlight.h"

#include <QWidget>

namespace sorvan {

CardHoverHighlight::CardHoverHighlight(QWidget& card, const WindowLayoutPickerServices& services) : card_(card)
{
    if (services.clock && services.mainExecutor != nullptr)
        transition_ = std::make_unique<EaseOutTransition>(services.mainExecutor, services.clock, duration,
                                                          [&card](double) { card.update(); });
}

void CardHoverHighlight::setHovered(bool hovered)
{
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

} // namespace sorvan
