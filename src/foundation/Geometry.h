#pragma once

#include <optional>

namespace sorvan {

// Geometry in points, as doubles. Operations never convert to integers, so NaN and infinite
// values flow through without undefined behaviour (a NaN rectangle contains and intersects
// nothing); isFinite() tells callers when a value came back unusable.

struct WorkspacePoint {
    double x = 0;
    double y = 0;

    bool isFinite() const;
    // Each coordinate rounded half away from zero.
    WorkspacePoint rounded() const;

    friend bool operator==(const WorkspacePoint&, const WorkspacePoint&) = default;
};

struct WorkspaceSize {
    double width = 0;
    double height = 0;

    bool isFinite() const;
    WorkspaceSize rounded() const;

    friend bool operator==(const WorkspaceSize&, const WorkspaceSize&) = default;
};

// A rectangle may have a negative size (its origin is then not its minimum corner); the
// min/mid/max accessors, width() and height() read it as standardized().
struct WorkspaceRect {
    WorkspacePoint origin;
    WorkspaceSize size;

    WorkspaceRect() = default;
    WorkspaceRect(WorkspacePoint origin, WorkspaceSize size) : origin(origin), size(size) {}
    WorkspaceRect(double x, double y, double width, double height) : origin{x, y}, size{width, height} {}

    double minX() const;
    double midX() const;
    double maxX() const;
    double minY() const;
    double midY() const;
    double maxY() const;
    double width() const;
    double height() const;

    // No area: a zero (or NaN) width or height.
    bool isEmpty() const;
    bool isFinite() const;

    // Same area, with a non-negative size.
    WorkspaceRect standardized() const;
    // Each of x, y, width and height rounded half away from zero.
    WorkspaceRect rounded() const;
    WorkspaceRect offsetBy(double dx, double dy) const;
    // Shrinks each side by dx and dy (grows when negative). An inset larger than the
    // rectangle leaves an empty one at its middle rather than a negative size.
    WorkspaceRect insetBy(double dx, double dy) const;

    // The overlap with positive area; rectangles that only touch do not intersect.
    std::optional<WorkspaceRect> intersection(const WorkspaceRect& other) const;
    bool intersects(const WorkspaceRect& other) const;
    // Minimum edges inclusive, maximum edges exclusive, so adjacent rectangles never both
    // contain a point.
    bool contains(WorkspacePoint point) const;
    // The other rectangle lies inside this one, edges included.
    bool contains(const WorkspaceRect& other) const;

    friend bool operator==(const WorkspaceRect&, const WorkspaceRect&) = default;
};

// Conversion between the bottom-left-origin, y-up space (saved layouts, screen frames) and
// the top-left-origin, y-down space of the primary display (window bounds). Both spaces share
// x; primaryHeight is the height of the primary display's frame. Each direction is the same
// flip, so flipping twice gives the original back.
WorkspacePoint flipped(WorkspacePoint point, double primaryHeight);
WorkspaceRect flipped(const WorkspaceRect& rect, double primaryHeight);

} // namespace sorvan
