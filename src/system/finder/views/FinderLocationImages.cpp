/*
 * Makes the location images from three sources: bytes of an image file, bundled SVG symbols and
 * the platform's icon provider. SVG input is drawn by render() into a square of fixed size, while
 * raster bytes keep the size they were stored with. The two workspace functions step down from the
 * platform icon to a symbol and then to a transparent square.
 */
#include "system/finder/views/FinderLocationImages.h"

#include "views/SymbolImage.h"

#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QPainter>
#include <QSvgRenderer>

namespace sorvan::views {

namespace {

std::optional<QImage> render(QSvgRenderer& renderer)
{
    if (!renderer.isValid())
        return std::nullopt;
    QImage image(finderLocationImageSide, finderLocationImageSide, QImage::Format_ARGB32_Premultiplied);
    // A QImage made from a size alone has undefined pixels, so the ground must be cleared before
    // drawing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(image.rect()));
    return image;
}

QImage emptySquare()
{
    QImage image(finderLocationImageSide, finderLocationImageSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

std::optional<QImage> iconImage(const QIcon& icon)
{
    const QPixmap pixmap = icon.pixmap(QSize(finderLocationImageSide, finderLocationImageSide));
    if (pixmap.isNull())
        return std::nullopt;
    return pixmap.toImage();
}

} // namespace

std::optional<QImage> decodeFinderLocationImage(const QByteArray& bytes)
{
    QSvgRenderer renderer;
    // Leading white space before the first '<' is allowed. Bytes that start like SVG but do not
    // load still get a try as a raster image.
    if (bytes.trimmed().startsWith('<') && renderer.load(bytes))
        return render(renderer);
    QImage image = QImage::fromData(bytes);
    if (image.isNull())
        return std::nullopt;
    return image;
}

std::optional<QImage> finderSymbolImage(const QString& name)
{
    const QString path = SymbolImage::path(name);
    if (path.isEmpty())
        return std::nullopt;
    QSvgRenderer renderer(path);
    return render(renderer);
}

QImage finderWorkspaceFileIcon(const QUrl& fileURL)
{
    // The path is decoded because QFileInfo expects a plain file name: "/My%20Files" has to become
    // "/My Files".
    const QFileInfo item(fileURL.path(QUrl::FullyDecoded));
    if (std::optional<QImage> icon = iconImage(QFileIconProvider().icon(item)))
        return *icon;
    if (item.isDir())
        return finderWorkspaceFolderIcon();
    return finderSymbolImage(QStringLiteral("doc")).value_or(emptySquare());
}

QImage finderWorkspaceFolderIcon()
{
    if (std::optional<QImage> icon = iconImage(QFileIconProvider().icon(QFileIconProvider::Folder)))
        return *icon;
    return finderSymbolImage(QStringLiteral("folder")).value_or(emptySquare());
}

} // namespace sorvan::views
