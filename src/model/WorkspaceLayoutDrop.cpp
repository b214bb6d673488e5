#include "model/WorkspaceLayout.h"

#include <algorithm>
#include <array>
#include <utility>

namespace sorvan {

namespace {

// An edge zone is a quarter of the tile's extent, but never wider than this.
constexpr double largestDropZone = 96;

} // namespace

std::optional<WorkspaceDrop> WorkspaceLayout::dropTarget(const WorkspacePoint& point,
                                                         const std::optional<QUuid>& dragging) const
{
    for (const WorkspaceTile& tile : arrangement().tiles) {
        const WorkspaceRect& t = tile.frame;
        if (!t.contains(point))
            continue;
        if (dragging && *dragging == tile.id)
            return std::nullopt;
        const double zoneWidth = std::min(0.25 * t.width(), largestDropZone);
        const double zoneHeight = std::min(0.25 * t.height(), largestDropZone);
        // In this order; a later edge wins only when strictly nearer.
        const std::array<std::pair<WorkspacePlacement, double>, 4> distances{{
            {WorkspacePlacement::left, (point.x - t.minX()) / zoneWidth},
            {WorkspacePlacement::right, (t.maxX() - point.x) / zoneWidth},
            {WorkspacePlacement::top, (t.maxY() - point.y) / zoneHeight},
            {WorkspacePlacement::bottom, (point.y - t.minY()) / zoneHeight},
        }};
        auto nearest = distances.front();
        for (const auto& candidate : distances) {
            if (candidate.second < nearest.second)
                nearest = candidate;
        }
        return WorkspaceDrop{tile.id, nearest.second < 1 ? nearest.first : WorkspacePlacement::center};
    }
    return std::nullopt;
}

void WorkspaceLayout::applyDrop(const WorkspaceDrop& drop, const QUuid& paneID)
{
    const QUuid& target = drop.target;
    if (paneID == target || !root || !root->containsPane(paneID) || !root->containsPane(target))
        return;
    if (drop.placement == WorkspacePlacement::center) {
        root = root->swapping(paneID, target);
    } else {
        // The target is still in the tree once the moved pane has left it, so something remains.
        root = root->removing(paneID)->replacing(target, splitPlacing(paneID, drop.placement, target));
    }
    fitToMinimumSizes({});
}

} // namespace sorvan
