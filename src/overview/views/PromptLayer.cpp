/*
 * Holds a picture of the prompt and paints it at a changing presence. setGhost starts it,
 * setGhostPresence moves it on and clearGhost ends it; a null pixmap means there is no ghost.
 */
#include "overview/views/PromptLayer.h"

#include <QPainter>

namespace sorvan {

PromptLayer::PromptLayer(QWidget* parent) : QWidget(parent) {}

void PromptLayer::setGhost(QPixmap look, PromptPresence presence)
{
    ghost_ = std::move(look);
    ghostPresence_ = presence;
    // A leaving prompt takes no clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    update();
}

void PromptLayer::setGhostPresence(PromptPresence presence)
{
    ghostPresence_ = presence;
    update();
}

void PromptLayer::clearGhost()
{
    ghost_ = QPixmap();
    ghostPresence_ = PromptPresence{.opacity = 0, .scale = PromptTransition::initialScale};
    // The attribute also shuts out the layer's children, so a prompt shown again could not be
    // clicked without this reset.
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    update();
}

void PromptLayer::paintEvent(QPaintEvent*)
{
    if (ghost_.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(ghostPresence_.opacity);
    painter.scale(ghostPresence_.scale, ghostPresence_.scale);
    painter.drawPixmap(0, 0, ghost_);
}

} // namespace sorvan
