/*
 * Finds a symbol's SVG file, renders it into a square image, tints it and keeps the result in Qt's
 * pixmap cache. A cached pixmap is returned before the file system is consulted.
 */
#include "views/SymbolImage.h"

#include "foundation/CheckedConversion.h"
#include "localisation/ResourceDirectory.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace sorvan::views {

QString SymbolImage::path(const QString& symbol)
{
    // A name is one file name: nothing that could leave the icon folder.
    if (symbol.isEmpty() || symbol.contains(QLatin1Char('/')) || symbol.startsWith(QLatin1Char('.'))) {
        return {};
    }
    const QString resources = L10n::findResourceDirectory();
    if (resources.isEmpty()) {
        return {};
    }
    const QString file = QDir(resources).filePath(QStringLiteral("icons/") + symbol + QStringLiteral(".svg"));
    return QFileInfo(file).isFile() ? file : QString();
}

QPixmap SymbolImage::pixmap(const QString& symbol, qreal side, const QColor& color, qreal devicePixelRatio)
{
    // A side of 16 at a ratio of 1.5 gives 24 device pixels; a failed conversion, zero, a negative
    // size or more than 4096 yields a null pixmap.
    const std::optional<int> pixels = checkedRoundedIntegral<int>(side * devicePixelRatio);
    if (!pixels || *pixels <= 0 || *pixels > 4096) {
        return {};
    }
    // The ratio belongs in the key besides the pixel count: side 32 at ratio 1 and side 16 at
    // ratio 2 both have 32 pixels but differ in logical size.
    const QString key = QStringLiteral("sorvan-symbol:%1:%2:%3:%4")
                            .arg(symbol)
                            .arg(*pixels)
                            .arg(devicePixelRatio)
                            .arg(color.name(QColor::HexArgb));
    QPixmap cached;
    if (QPixmapCache::find(key, &cached)) {
        return cached;
    }
    const QString file = path(symbol);
    // Failures are not cached, so a missing icon is looked up again at each call.
    if (file.isEmpty()) {
        return {};
    }
    QSvgRenderer renderer(file);
    if (!renderer.isValid()) {
        return {};
    }
    QImage image(*pixels, *pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, *pixels, *pixels));
    // Keep the icon's coverage, take the colour asked for.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    painter.end();
    QPixmap result = QPixmap::fromImage(image);
    // Makes the pixmap draw at its logical side rather than at its pixel count.
    result.setDevicePixelRatio(devicePixelRatio);
    QPixmapCache::insert(key, result);
    return result;
}

} // namespace sorvan::views
