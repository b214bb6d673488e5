#pragma once

#include "platform/ApplicationIcons.h"

#include <QPalette>
#include <QRectF>
#include <QString>

class QPainter;

namespace sorvan {

// An application's icon in a square: the system's icon for the bundle identifier, fitted;
// else the dashed application symbol in the secondary colour, inset by 0.12 of the side.
// Looked up at every paint, so an application that starts or quits shows at the next one.
// The cards paint it inside their previews; it is no element of its own for accessibility.
struct ApplicationIconArtwork {
    static constexpr qreal symbolInset = 0.12;

    static void paint(QPainter& painter, const platform::ApplicationIcons* icons, const QString& bundleIdentifier,
                      const QRectF& square, const QPalette& palette, qreal devicePixelRatio);
};

} // namespace sorvan
