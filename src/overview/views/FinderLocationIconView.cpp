/*
 * Paints a location icon centred in its square. The widget stores only the icon's description and
 * asks the provider for the image at each paint, so tinting uses the palette of that moment. Until
 * setIcon() is called it stands for a plain folder.
 */
#include "overview/views/FinderLocationIconView.h"

#include "system/finder/views/FinderLocationIconProvider.h"
#include "views/Appearance.h"

#include <QPainter>

#include <algorithm>

namespace sorvan {

FinderLocationIconView::FinderLocationIconView(views::FinderLocationIconProvider& provider, QWidget* parent)
    : QWidget(parent), provider_(provider), icon_{.sidebar = std::nullopt, .fallback = FinderLocationIcon::Folder{}}
{
    // The pointer passes through to the widget beneath, so the icon takes no clicks or hover from
    // it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FinderLocationIconView::setIcon(FinderLocationIcon icon)
{
    if (icon == icon_)
        return;
    icon_ = std::move(icon);
    update();
}

void FinderLocationIconView::setSide(int side)
{
    setFixedSize(side, side);
}

void FinderLocationIconView::paintEvent(QPaintEvent*)
{
    const views::FinderLocationImage image = provider_.image(icon_);
    if (image.image.isNull())
        return;
    QImage drawn = image.image;
    if (image.isTemplate) {
        // The shape only, in the secondary colour.
        drawn = drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        // SourceIn keeps the image's alpha and replaces its colour, which is why a format with
        // alpha is needed first. Painting detaches `drawn` from the provider's image, which stays
        // untinted. The block ends this painter before `drawn` is read below.
        QPainter tint(&drawn);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(drawn.rect(), views::secondaryColor(views::appearanceOf(palette())));
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // An image of 32 by 16 in a square of 16 becomes 16 by 8 and is drawn 4 below the top.
    const QSizeF fitted = QSizeF(drawn.size()).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    painter.drawImage(QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted), drawn);
}

} // namespace sorvan
