/*
 * Does the arithmetic for points, sizes and rectangles in doubles. The edge accessors normalise a
 * negative size, and the overlap and containment tests are built on them, so callers need not
 * standardise first. offsetBy and rounded work on the raw origin and size instead, and leave a
 * negative size negative.
 */
#include "foundation/Geometry.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace sorvan {

bool WorkspacePoint::isFinite() const
{
    return std::isfinite(x) && std::isfinite(y);
}

WorkspacePoint WorkspacePoint::rounded() const
{
    return {std::round(x), std::round(y)};
}

bool WorkspaceSize::isFinite() const
{
    return std::isfinite(width) && std::isfinite(height);
}

WorkspaceSize WorkspaceSize::rounded() const
{
    return {std::round(width), std::round(height)};
}

double WorkspaceRect::minX() const
{
    // With origin.x 10 and width -4 the minimum is 6, and maxX() gives 10.
    return size.width < 0 ? origin.x + size.width : origin.x;
}

double WorkspaceRect::midX() const
{
    return minX() + width() / 2;
}

double WorkspaceRect::maxX() const
{
    return minX() + width();
}

double WorkspaceRect::minY() const
{
    return size.height < 0 ? origin.y + size.height : origin.y;
}

double WorkspaceRect::midY() const
{
    return minY() + height() / 2;
}

double WorkspaceRect::maxY() const
{
    return minY() + height();
}

double WorkspaceRect::width() const
{
    return std::fabs(size.width);
}

double WorkspaceRect::height() const
{
    return std::fabs(size.height);
}

bool WorkspaceRect::isEmpty() const
{
    // Negated so that a NaN side, which fails every comparison, counts as empty.
    return !(width() > 0 && height() > 0);
}

bool WorkspaceRect::isFinite() const
{
    return origin.isFinite() && size.isFinite();
}

WorkspaceRect WorkspaceRect::standardized() const
{
    return {minX(), minY(), width(), height()};
}

WorkspaceRect WorkspaceRect::rounded() const
{
    // Origin and size round separately, so the far edge can move: x 0.5 and width 0.5 become 1 and
    // 1, which puts maxX at 2 instead of 1.
    return {origin.rounded(), size.rounded()};
}

WorkspaceRect WorkspaceRect::offsetBy(double dx, double dy) const
{
    return {origin.x + dx, origin.y + dy, size.width, size.height};
}

WorkspaceRect WorkspaceRect::insetBy(double dx, double dy) const
{
    const WorkspaceRect r = standardized();
    double x = r.origin.x + dx;
    double y = r.origin.y + dy;
    double w = r.size.width - 2 * dx;
    double h = r.size.height - 2 * dy;
    // A width of 10 inset by 6 on each side gives -2, so x moves to the middle, 5 from the left
    // edge, and the width becomes 0. Each axis collapses on its own.
    if (w < 0) {
        x = r.midX();
        w = 0;
    }
    if (h < 0) {
        y = r.midY();
        h = 0;
    }
    return {x, y, w, h};
}

std::optional<WorkspaceRect> WorkspaceRect::intersection(const WorkspaceRect& other) const
{
    // std::max and std::min would hide a NaN edge behind the other rectangle's edge.
    for (const double edge : {minX(), maxX(), minY(), maxY(), other.minX(), other.maxX(), other.minY(), other.maxY()}) {
        if (std::isnan(edge))
            return std::nullopt;
    }
    const double left = std::max(minX(), other.minX());
    const double right = std::min(maxX(), other.maxX());
    const double bottom = std::max(minY(), other.minY());
    const double top = std::min(maxY(), other.maxY());
    // Strict, so ranges 0 to 10 and 10 to 20 give left and right both 10 and no overlap.
    if (!(left < right && bottom < top))
        return std::nullopt;
    return WorkspaceRect{left, bottom, right - left, top - bottom};
}

bool WorkspaceRect::intersects(const WorkspaceRect& other) const
{
    return intersection(other).has_value();
}

bool WorkspaceRect::contains(WorkspacePoint point) const
{
    return point.x >= minX() && point.x < maxX() && point.y >= minY() && point.y < maxY();
}

bool WorkspaceRect::contains(const WorkspaceRect& other) const
{
    // Unlike the point test, the maximum edge is included: a zero-width rectangle at x 10 fits in
    // one spanning 0 to 10.
    return other.minX() >= minX() && other.maxX() <= maxX() && other.minY() >= minY() && other.maxY() <= maxY();
}

WorkspacePoint flipped(WorkspacePoint point, double primaryHeight)
{
    return {point.x, primaryHeight - point.y};
}

WorkspaceRect flipped(const WorkspaceRect& rect, double primaryHeight)
{
    const WorkspaceRect r = rect.standardized();
    // The old maximum y becomes the new minimum: with a primary height of 900, y 100 and height 50
    // give 900 - 150 = 750. Flipping that gives 900 - 800 = 100 again.
    return {r.origin.x, primaryHeight - r.maxY(), r.size.width, r.size.height};
}

} // namespace sorvan
