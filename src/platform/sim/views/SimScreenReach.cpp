#include "platform/sim/views/SimScreenReach.h"

#include <algorithm>

namespace sorvan::sim {

namespace {

// Along one axis: how far the content moves for [start, start + length) to show within
// [visibleStart, visibleStart + visibleLength), its start first where it cannot show whole.
// 64-bit: global positions far out must not overflow.
long long shownBy(long long start, long long length, long long visibleStart, long long visibleLength)
{
    if (length > visibleLength || start < visibleStart)
        return start - visibleStart;
    const long long overEnd = start + length - (visibleStart + visibleLength);
    return overEnd > 0 ? overEnd : 0;
}

int scrolledTo(int scroll, long long by, int maximum)
{
    return static_cast<int>(std::clamp<long long>(scroll + by, 0, std::max(maximum, 0)));
}

// Along one axis: a window that fits stays where it is, as over the desktop it lies on, unless
// even scrolled as far as the viewer goes (`before` towards the start, `after` towards the
// end) it would not lie wholly in the area; then it is kept where it meets the area's edge
// once scrolled that far. One longer than the area spans it, from `availableStart` back to
// where its far end meets the area's.
long long keptAlong(long long start, long long length, long long availableStart, long long availableLength,
                    long long before, long long after)
{
    if (length <= availableLength)
        return std::clamp(start, availableStart - before, availableStart + availableLength + after - length);
    return std::clamp(start, availableStart + availableLength - length, availableStart);
}

} // namespace

QPoint SimScreenReach::scrollToShow(const QRect& window, const QRect& visible, QPoint scroll, QPoint maximum)
{
    if (window.isEmpty() || visible.isEmpty())
        return scroll;
    return {scrolledTo(scroll.x(), shownBy(window.x(), window.width(), visible.x(), visible.width()), maximum.x()),
            scrolledTo(scroll.y(), shownBy(window.y(), window.height(), visible.y(), visible.height()), maximum.y())};
}

QPoint SimScreenReach::keptWithin(const QRect& window, const QRect& available, const QMargins& scrollRoom)
{
    if (available.isEmpty())
        return window.topLeft();
    const auto room = [](int margin) { return static_cast<long long>(std::max(margin, 0)); };
    // Within the available area and what the viewer scrolls over it, a window's corner fits an
    // int.
    return {static_cast<int>(keptAlong(window.x(), window.width(), available.x(), available.width(),
                                       room(scrollRoom.left()), room(scrollRoom.right()))),
            static_cast<int>(keptAlong(window.y(), window.height(), available.y(), available.height(),
                                       room(scrollRoom.top()), room(scrollRoom.bottom())))};
}

} // namespace sorvan::sim
