/*
 * Draws an application's icon centred in the largest square the widget holds, asking for it at
 * device pixels so it stays sharp on dense screens, and falls back to a symbol when there is none.
 */
#include "editor/views/WorkspaceApplicationIcon.h"

#include "foundation/CheckedConversion.h"
#include "platform/views/BitmapImage.h"
#include "views/Appearance.h"
#include "views/SymbolImage.h"

#include <QPainter>

#include <algorithm>

namespace sorvan {

WorkspaceApplicationIcon::WorkspaceApplicationIcon(std::shared_ptr<const platform::ApplicationIcons> icons,
                                                   QString bundleID, QWidget* parent)
    : QWidget(parent), icons_(std::move(icons)), bundleID_(std::move(bundleID))
{
    // Clicks and drags go to the widget beneath, so the icon does not block them.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

std::optional<QImage> WorkspaceApplicationIcon::image(const platform::ApplicationIcons& icons, const QString& bundleID,
                                                      int side)
{
    const std::optional<platform::ScreenCaptureImage> icon = icons.icon(bundleID, side);
    // A null image counts as no icon, so the symbol is drawn instead of nothing.
    if (!icon || icon->isNull()) {
        return std::nullopt;
    }
    return platform::imageOf(*icon);
}

void WorkspaceApplicationIcon::paintEvent(QPaintEvent*)
{
    const qreal side = std::min(width(), height());
    const qreal ratio = devicePixelRatioF();
    // A 40 by 24 widget at ratio 1.5 has side 24 and asks for 36 pixels; an empty widget stops
    // here.
    const std::optional<int> pixels = checkedRoundedIntegral<int>(side * ratio);
    if (!pixels || *pixels <= 0) {
        return;
    }
    const QRectF square((width() - side) / 2, (height() - side) / 2, side, side);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const std::optional<QImage> icon = icons_ ? image(*icons_, bundleID_, *pixels) : std::nullopt;
    if (icon) {
        // Fit, keeping the icon's proportions.
        const QSizeF fitted = QSizeF(icon->size()).scaled(square.size(), Qt::KeepAspectRatio);
        // A 36 by 18 image becomes 24 by 12 in that square, centred.
        painter.drawImage(QRectF(square.center() - QPointF(fitted.width(), fitted.height()) / 2, fitted), *icon);
        return;
    }
    const QColor secondary = views::secondaryColor(views::appearanceOf(palette()));
    painter.drawPixmap(square.topLeft(), views::SymbolImage::pixmap(unknownSymbol, side, secondary, ratio));
}

} // namespace sorvan
