/*
 * Turns an eased visibility into opacity and scale, and draws a widget at such a presence. The
 * transition sends each visibility through presence() to the frame callback; the effect repaints
 * only when its presence changes.
 */
#include "overview/views/PromptTransition.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace sorvan {

PromptPresence PromptTransition::presence(double visibility)
{
    // NaN and infinities become 0 first, since clamp would let NaN through. A visibility of 0.5
    // gives opacity 0.5 and scale 0.98.
    const double v = std::clamp(std::isfinite(visibility) ? visibility : 0.0, 0.0, 1.0);
    return PromptPresence{.opacity = v, .scale = initialScale + (1 - initialScale) * v};
}

PromptTransition::PromptTransition(Executor executor, std::shared_ptr<Clock> clock,
                                   std::function<void(PromptPresence)> onFrame, std::function<void()> onFinished)
    : transition_(std::move(executor), std::move(clock), duration,
                  [onFrame = std::move(onFrame)](double visibility) {
                      if (onFrame)
                          onFrame(presence(visibility));
                  },
                  std::move(onFinished))
{
}

void PromptPresenceEffect::setPresence(PromptPresence presence)
{
    if (presence == presence_)
        return;
    presence_ = presence;
    update();
}

void PromptPresenceEffect::draw(QPainter* painter)
{
    if (presence_.opacity >= 1 && presence_.scale >= 1) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::NoPad);
    painter->save();
    // Multiplying keeps an opacity already set on the painter.
    painter->setOpacity(painter->opacity() * presence_.opacity);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Moving to the pixmap's own place before scaling keeps its top-left corner fixed.
    painter->translate(offset);
    painter->scale(presence_.scale, presence_.scale);
    painter->drawPixmap(0, 0, pixmap);
    painter->restore();
}

} // namespace sorvan
