#pragma once

#include <QRect>
#include <QRectF>

#include <optional>

class QWidget;

namespace sorvan::views {

// A rectangle of points as widget geometry, its edges rounded; none when an edge is NaN,
// infinite or beyond the integers a widget takes.
std::optional<QRect> widgetGeometry(const QRectF& rect);

// Lets clicks on a top-level widget pass to the windows below it, or takes them again. Set on
// the window where it exists, so that a shown widget is not hidden by a flag change. Keys
// still reach it.
void setTransparentForInput(QWidget& window, bool transparent);

} // namespace sorvan::views
