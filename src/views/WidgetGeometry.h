#pragma once

#include <QRect>
#include <QRectF>

#include <optional>

namespace sorvan::views {

// A rectangle of points as widget geometry, its edges rounded; none when an edge is NaN,
// infinite or beyond the integers a widget takes.
std::optional<QRect> widgetGeometry(const QRectF& rect);

} // namespace sorvan::views
