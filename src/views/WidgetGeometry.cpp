/*
 * Converts fractional rectangles to whole widget geometry, and switches a window's transparency
 * for input.
 */
#include "views/WidgetGeometry.h"

#include "foundation/CheckedConversion.h"
#include "views/WindowKeyInput.h"

#include <QWidget>
#include <QWindow>

#include <cmath>

namespace sorvan::views {

std::optional<QRect> widgetGeometry(const QRectF& rect)
{
    // Far inside int, so that width and height cannot overflow either.
    constexpr double limit = 1 << 24;
    const auto edge = [](double value) -> std::optional<int> {
        // The negated comparison also rejects NaN.
        if (!(std::abs(value) < limit))
            return std::nullopt;
        return checkedRoundedIntegral<int>(value);
    };
    // Edges are rounded rather than sizes, so rectangles sharing an edge still meet: 0.4 to 10.6
    // becomes 0 to 11, width 11.
    const auto left = edge(rect.left());
    const auto top = edge(rect.top());
    const auto right = edge(rect.right());
    const auto bottom = edge(rect.bottom());
    if (!left || !top || !right || !bottom)
        return std::nullopt;
    return QRect(QPoint(*left, *top), QSize(*right - *left, *bottom - *top));
}

void setTransparentForInput(QWidget& window, bool transparent)
{
    // Before the native window exists, the flag is stored on the widget and applies when the
    // window is created.
    if (QWindow* handle = window.windowHandle())
        letPointerThrough(*handle, transparent);
    else
        window.setWindowFlag(Qt::WindowTransparentForInput, transparent);
}

} // namespace sorvan::views
