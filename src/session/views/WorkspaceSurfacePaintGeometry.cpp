/*
 * Computes the shapes the surface paints, without touching a painter: the hole over a native
 * window, the mapping of a preview's tiles, and the marks of dividers and grips. hole and
 * PreviewPlacement::make return nothing when no usable area is left, so a caller must test the
 * result before painting or calling place.
 */
#include "session/views/WorkspaceSurfacePaintGeometry.h"

#include "model/WorkspaceLayoutMetrics.h"

#include <algorithm>
#include <cmath>

namespace sorvan::WorkspaceSurfacePaintGeometry {

namespace {

// The content rectangle of a layout with its raw size, which may be negative for a small
// frame (WorkspaceRect's accessors would read it standardized).
struct Content {
    double x;
    double y;
    double width;
    double height;
};

// The sizes stay raw until make has checked their signs; a WorkspaceRect would hide a negative
// one.
Content contentOf(const WorkspaceLayout& layout)
{
    using namespace WorkspaceLayoutMetrics;
    return {contentInset, contentInset, layout.frame.width() - 2 * contentInset,
            layout.frame.height() - titleStripHeight - 2 * contentInset};
}

} // namespace

std::optional<WorkspaceRect> hole(const WorkspaceRect& windowArea, const WorkspaceRect& nativeFrame)
{
    const std::optional<WorkspaceRect> overlap = windowArea.intersection(nativeFrame);
    if (!overlap)
        return std::nullopt;
    const WorkspaceRect inside = overlap->insetBy(1, 1);
    // Written as a negated test so that a NaN size also gives no hole.
    if (!(inside.width() > 0 && inside.height() > 0))
        return std::nullopt;
    return inside;
}

std::optional<PreviewPlacement> PreviewPlacement::make(const WorkspaceLayout& current, const WorkspaceLayout& preview)
{
    const Content c = contentOf(current);
    const Content p = contentOf(preview);
    if (!(c.width > 0 && c.height > 0 && p.width > 0 && p.height > 0))
        return std::nullopt;
    // The smaller ratio makes the preview fit both ways, and it may enlarge: content of 800 by 500
    // and a preview of 400 by 400 give 2 and 1.25, so 1.25.
    const double scale = std::min(c.width / p.width, c.height / p.height);
    if (!(std::isfinite(scale) && scale > 0))
        return std::nullopt;
    return PreviewPlacement({c.x, c.y, c.width, c.height}, {p.x, p.y, p.width, p.height}, scale);
}

// Takes the tile's offset from the preview's content corner, scales it, and adds it to the corner
// of the centred, scaled preview. In the example in make, with the current content at x 10, the
// 500-point preview starts at 410 - 250 = 160.
WorkspaceRect PreviewPlacement::place(const WorkspaceRect& tile) const
{
    const double s = scale_;
    return {current_.midX() - preview_.width() * s / 2 + s * (tile.minX() - preview_.minX()),
            current_.midY() - preview_.height() * s / 2 + s * (tile.minY() - preview_.minY()), s * tile.width(),
            s * tile.height()};
}

DividerMarks dividerMarks(const WorkspaceDivider& divider)
{
    const WorkspaceRect& f = divider.frame;
    // A columns divider has an upright bar. One spanning x 100 to 110 and y 0 to 200 gets a line
    // from x 104 to 106 and a handle from 103 to 107, y 80 to 120.
    if (divider.axis == WorkspaceAxis::columns)
        return {{f.midX() - 1, f.minY(), 2, f.height()}, {f.midX() - 2, f.midY() - 20, 4, std::min(f.height(), 40.0)}};
    return {{f.minX(), f.midY() - 1, f.width(), 2}, {f.midX() - 20, f.midY() - 2, std::min(f.width(), 40.0), 4}};
}

std::array<WorkspaceRect, 6> gripDots(const WorkspaceRect& area)
{
    std::array<WorkspaceRect, 6> dots;
    std::size_t next = 0;
    // Two x values by three y values fill the six places exactly. An area 12 by 14 gets columns at
    // 0 and 10 and rows at 0, 6 and 12 from its corner.
    for (const double x : {area.minX(), area.maxX() - 2}) {
        for (const double y : {area.minY(), area.midY() - 1, area.maxY() - 2})
            dots[next++] = {x, y, 2, 2};
    }
    return dots;
}

} // namespace sorvan::WorkspaceSurfacePaintGeometry
