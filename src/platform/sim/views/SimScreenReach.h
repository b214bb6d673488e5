#pragma once

#include <QPoint>
#include <QRect>

namespace sorvan::sim {

// Where a window over the simulated desktop's viewer comes within a person's reach on a real
// screen smaller than the desktop: how far the viewer scrolls to show it, and where the window
// is kept so that it never lies out of reach. Rectangles are global positions.
struct SimScreenReach {
    // The scroll, within 0 to `maximum` on each axis, that shows `window` (where it lies at the
    // current `scroll`) within `visible`, scrolling as little as it can: none when it shows
    // whole already; one larger than `visible` shows its top and its left edge first.
    static QPoint scrollToShow(const QRect& window, const QRect& visible, QPoint scroll, QPoint maximum);
    // The top-left corner that keeps `window` within `available`: one that fits lies wholly
    // inside it; one larger along an axis spans it along that axis, so that as the viewer
    // scrolls it slides from its one edge to its other and neither ever leaves the screen's
    // edge with nothing of the window beside it.
    static QPoint keptWithin(const QRect& window, const QRect& available);
};

} // namespace sorvan::sim
