#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>

namespace sorvan::views {

// The system's symbol images by name ("square.stack", "display", ...), drawn from the SVG
// icons bundled in the resources' "icons" folder: one file per name, drawn in black on a
// transparent ground and tinted in the colour asked for, like a template image.
class SymbolImage {
public:
    // The icon file of a symbol; empty when the resources have none.
    static QString path(const QString& symbol);

    // The symbol in one colour in a square of side logical pixels; a null pixmap when the
    // symbol has no icon. Cached per name, size, colour and pixel ratio.
    static QPixmap pixmap(const QString& symbol, qreal side, const QColor& color, qreal devicePixelRatio);
};

} // namespace sorvan::views
