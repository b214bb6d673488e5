#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>

#include <optional>

namespace sorvan::views {

// The side, in pixels, of the location images: large enough for a sidebar-sized icon drawn
// at twice the density.
inline constexpr int finderLocationImageSide = 64;

// An image made from a file's bytes (SVG, or any raster format Qt reads); none when the bytes
// are no image.
std::optional<QImage> decodeFinderLocationImage(const QByteArray& bytes);

// The system symbol of that name, drawn in black on a transparent ground; none when the
// resources have no such symbol or it cannot be drawn.
std::optional<QImage> finderSymbolImage(const QString& name);

// The platform's icons (they need the application object): the icon of the item at a file
// URL, and the generic folder icon. Each falls back on a bundled symbol, then on an empty
// square, so both always give an image.
QImage finderWorkspaceFileIcon(const QUrl& fileURL);
QImage finderWorkspaceFolderIcon();

} // namespace sorvan::views
