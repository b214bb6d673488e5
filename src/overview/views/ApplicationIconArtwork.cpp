/*
 * Paints an application's icon into a square, or a placeholder symbol when there is no icon to be
 * had. The pixel size is checked first, so a square without a usable size leaves the painter
 * untouched.
 */
#include "overview/views/ApplicationIconArtwork.h"

#include "editor/views/WorkspaceApplicationIcon.h"
#include "foundation/CheckedConversion.h"
#include "views/Appearance.h"
#include "views/SymbolImage.h"

#include <QImage>
#include <QPainter>


namespace sorvan {

namespace {

const QString unknownSymbol = QStringLiteral("app.dashed");

} // namespace

void ApplicationIconArtwork::paint(QPainter& painter, const platform::ApplicationIcons* icons,
                                   const QString& bundleIdentifier, const QRectF& square, const QPalette& palette,
                                   qreal devicePixelRatio)
{
    // The image is requested in device pixels: a side of 48 at a ratio of 2 asks for 96. A width
    // that does not convert to an int, or rounds to zero or less, draws nothing.
    const std::optional<int> pixels = checkedRoundedIntegral<int>(square.width() * devicePixelRatio);
    if (!pixels || *pixels <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A null icon source is allowed and leads to the symbol, just as an icon that is not found
    // does.
    if (const std::optional<QImage> icon = icons ? WorkspaceApplicationIcon::image(*icons, bundleIdentifier, *pixels) : std::nullopt) {
        // Scaled to fit without distortion and then centred: an image of 200 by 100 in a square of
        // 50 becomes 50 by 25, with 12.5 free above and below.
        const QSizeF fitted = QSizeF(icon->size()).scaled(square.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(square.center() - QPointF(fitted.width(), fitted.height()) / 2, fitted), *icon);
    } else {
        // A square of 50 gives an inset of 6 and a symbol of 38.
        const qreal inset = square.width() * symbolInset;
        const QRectF inner = square.adjusted(inset, inset, -inset, -inset);
        const QColor secondary = views::secondaryColor(views::appearanceOf(palette));
        painter.drawPixmap(inner.topLeft(),
                           views::SymbolImage::pixmap(unknownSymbol, inner.width(), secondary, devicePixelRatio));
    }
    painter.restore();
}

} // namespace sorvan
