#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRect>

#include <optional>

namespace sorvan::test {

// The primary display as the viewer draws it, found by its menu bar: the strip spans the
// display's width at the top of its drawing, so it gives the drawing's corner and scale.
struct DrawnDisplay {
    QRect menuBar;
    double scale = 1;  // pixels a point

    // A point of the desktop (main display's top-left origin, y down) on the screen.
    QPointF toScreen(QPointF point) const { return QPointF(menuBar.topLeft()) + point * scale; }
    QRect toScreen(const QRectF& frame) const;
};

// `pointsWide`: the display's width in points.
std::optional<DrawnDisplay> findPrimaryDisplay(const QImage& screen, double pointsWide);

// The centre of the status item: the rightmost mark on the menu bar.
std::optional<QPoint> findStatusItem(const QImage& screen, const DrawnDisplay& display);

// The share of the area's pixels within `tolerance` of `colour` in every channel.
double shareOf(const QImage& screen, const QRect& area, QColor colour, int tolerance = 8);

// The bounds of the area's pixels within `tolerance` of `colour`; empty when there are none.
QRect boundsOf(const QImage& screen, const QRect& area, QColor colour, int tolerance = 8);

// The bounds of the area's pixels within `tolerance` of `colour` on `after` that were not on
// `before`: what newly shows in that colour (a focus ring that moved), not what stays.
QRect boundsOfNew(const QImage& before, const QImage& after, const QRect& area, QColor colour, int tolerance = 8);

// The share of the area's pixels that differ (by more than a hair) between two screens.
double differingShare(const QImage& before, const QImage& after, const QRect& area);

// The bounds of the marks (pixels far from `background`) in the area; empty when it holds none.
QRect inkBounds(const QImage& screen, const QRect& area, QColor background);
// Their height: from the first row that holds one to the last.
int inkHeight(const QImage& screen, const QRect& area, QColor background);

} // namespace sorvan::test
