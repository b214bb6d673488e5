#include "system/windows/WorkspaceWindowPlacementWrite.h"

#include <algorithm>
#include <optional>

namespace sorvan {

namespace {

using Write = WorkspaceWindowPlacementWrite;
using Attribute = WorkspaceWindowPlacementWrite::Attribute;

double overlapArea(const WorkspaceRect& a, const WorkspaceRect& b)
{
    const std::optional<WorkspaceRect> shared = a.intersection(b);
    return shared ? shared->width() * shared->height() : 0.0;
}

// The display holding most of `frame`; none when no display holds any of it.
std::optional<WorkspaceRect> displayHolding(const WorkspaceRect& frame, const std::vector<WorkspaceRect>& displays)
{
    std::optional<WorkspaceRect> best;
    double bestArea = 0;
    for (const WorkspaceRect& display : displays) {
        const double area = overlapArea(frame, display);
        if (area > bestArea) {
            best = display;
            bestArea = area;
        }
    }
    return best;
}

// More than half of the frame on the display: no other display can hold more of it. A frame
// with a coordinate that is not a number is on none.
bool mostlyOn(const WorkspaceRect& frame, const WorkspaceRect& display)
{
    return overlapArea(frame, display) * 2 > frame.width() * frame.height();
}

// Every write but the last, which leaves the window at the request whatever it is.
bool keepsOn(const std::vector<Write>& writes, const WorkspaceRect& display)
{
    return std::all_of(writes.begin(), writes.end() - 1, [&](const Write& write) { return mostlyOn(write.frame, display); });
}

} // namespace

std::vector<WorkspaceWindowPlacementWrite> placementWrites(const WorkspaceRect& first, const WorkspaceRect& requested,
                                                           bool sizeSettable, const std::vector<WorkspaceRect>& displays)
{
    const bool size = sizeSettable && !(first.size == requested.size);
    const bool position = !(first.origin == requested.origin);
    if (!size) {
        return position ? std::vector<Write>{{Attribute::position, requested}} : std::vector<Write>{};
    }
    const std::vector<Write> sizeFirst{{Attribute::size, {first.origin, requested.size}},
                                       {Attribute::position, requested}};
    if (!position) {
        return {{Attribute::size, requested}};
    }
    const std::optional<WorkspaceRect> display = displayHolding(requested, displays);
    if (!display || keepsOn(sizeFirst, *display)) {
        return sizeFirst;
    }
    const std::vector<Write> positionFirst{{Attribute::position, {requested.origin, first.size}},
                                           {Attribute::size, requested}};
    if (keepsOn(positionFirst, *display)) {
        return positionFirst;
    }
    // Smaller than both frames, the window stays where the first frame is and fits in the tile.
    const WorkspaceSize smaller{std::min(first.size.width, requested.size.width),
                                std::min(first.size.height, requested.size.height)};
    const std::vector<Write> shrinkFirst{{Attribute::size, {first.origin, smaller}},
                                         {Attribute::position, {requested.origin, smaller}},
                                         {Attribute::size, requested}};
    if (keepsOn(shrinkFirst, *display)) {
        return shrinkFirst;
    }
    return positionFirst;
}

} // namespace sorvan
