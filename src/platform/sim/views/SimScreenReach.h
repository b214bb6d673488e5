#pragma once

#include <QMargins>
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
    // The top-left corner that keeps `window` within reach of `available`, where the viewer
    // can still scroll the desktop `scrollRoom` further each way (left: how far what lies left
    // of the screen can come onto it, and so on). Along an axis where it fits, it stays where
    // it is, as over the desktop it lies on: the viewer scrolls to it, and keeping it on the
    // screen would push it over the windows beside it; only where no scroll could bring it
    // wholly onto the screen does it come as far as that takes. Along an axis where it is
    // larger, it spans the area, so that as the viewer scrolls it slides from its one edge to
    // its other and neither ever leaves the screen's edge with nothing of the window beside
    // it: no scroll could show both.
    static QPoint keptWithin(const QRect& window, const QRect& available, const QMargins& scrollRoom);
};

} // namespace sorvan::sim
