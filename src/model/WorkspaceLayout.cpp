/*
 * Turns a panel's tree of panes and splits into rectangles, and resizes the panel to suit the
 * minimum window sizes. Tiles and dividers are computed in the panel's own coordinates by one
 * recursive walk, and the queries for sizes, tiles and window frames recompute that arrangement on
 * each call. Only windowFrame adds the panel's origin. The y axis points up, so the top of a
 * rectangle is its maximum y.
 */
#include "model/WorkspaceLayout.h"

#include "model/WorkspaceLayoutMetrics.h"

#include <algorithm>

namespace sorvan {

namespace Metrics = WorkspaceLayoutMetrics;

// Leaves out the frame's origin, so the result is relative to the panel. The title strip reduces
// only the height, which leaves it at the top because y grows upward.
WorkspaceRect WorkspaceLayout::contentRect() const
{
    const double inset = Metrics::contentInset;
    return {inset, inset, frame.width() - 2 * inset, frame.height() - Metrics::titleStripHeight - 2 * inset};
}

namespace {

// Lays out the node whose minimum sits at `minimums[index]`; its children follow it in
// pre-order, so nothing is recomputed per split.
void layOut(const WorkspaceNode& node, std::size_t index, const std::vector<WorkspaceNode::SubtreeMinimum>& minimums,
            const WorkspaceRect& rect, std::vector<WorkspaceTile>& tiles, std::vector<WorkspaceDivider>& dividers)
{
    if (const auto* pane = node.asPane()) {
        tiles.push_back({pane->id, rect});
        return;
    }
    const auto& split = *node.asSplit();
    const std::size_t firstIndex = index + 1;
    // Skips the whole first subtree: at index 0 with three nodes in the first child, the children
    // sit at 1 and 4.
    const std::size_t secondIndex = firstIndex + minimums[firstIndex].nodeCount;
    const WorkspaceSize firstMinimum = minimums[firstIndex].size;
    const WorkspaceSize secondMinimum = minimums[secondIndex].size;
    const double bar = Metrics::dividerThickness;
    WorkspaceRect first;
    WorkspaceRect divider;
    WorkspaceRect second;
    double m1 = 0;
    double m2 = 0;
    if (split.axis == WorkspaceAxis::columns) {
        m1 = firstMinimum.width;
        m2 = secondMinimum.width;
        const double e = WorkspaceNode::firstExtent(rect.width(), split.ratio, m1, m2);
        first = {rect.minX(), rect.minY(), e, rect.height()};
        divider = {rect.minX() + e, rect.minY(), bar, rect.height()};
        // The second child takes what is left up to the far edge, so the three parts fill the
        // rectangle. From x 0, with width 1000, an extent of 400 and a bar of 8, it starts at 408
        // and is 592 wide.
        const double secondX = rect.minX() + e + bar;
        second = {secondX, rect.minY(), rect.maxX() - secondX, rect.height()};
    } else {
        m1 = firstMinimum.height;
        m2 = secondMinimum.height;
        const double e = WorkspaceNode::firstExtent(rect.height(), split.ratio, m1, m2);
        // First lies on top, so it is measured down from the maximum y, and second keeps the
        // rectangle's bottom edge.
        first = {rect.minX(), rect.maxY() - e, rect.width(), e};
        divider = {rect.minX(), rect.maxY() - e - bar, rect.width(), bar};
        second = {rect.minX(), rect.minY(), rect.width(), (rect.maxY() - e - bar) - rect.minY()};
    }
    dividers.push_back({split.id, split.axis, divider, rect, m1, m2});
    layOut(split.first(), firstIndex, minimums, first, tiles, dividers);
    layOut(split.second(), secondIndex, minimums, second, tiles, dividers);
}

} // namespace

void WorkspaceLayout::tileLayout(const WorkspaceNode& node, const WorkspaceRect& rect,
                                 std::vector<WorkspaceTile>& tiles, std::vector<WorkspaceDivider>& dividers) const
{
    // The minimums of the whole tree are gathered once here, with the root at index 0, and shared
    // by the recursion.
    layOut(node, 0, node.subtreeMinimums(minimumWindowSizes), rect, tiles, dividers);
}

WorkspaceLayout::Arrangement WorkspaceLayout::arrangement() const
{
    Arrangement result;
    if (root)
        tileLayout(*root, contentRect(), result.tiles, result.dividers);
    return result;
}

WorkspaceSizeTable WorkspaceLayout::tileSizes() const
{
    WorkspaceSizeTable sizes;
    for (const WorkspaceTile& tile : arrangement().tiles)
        sizes[tile.id] = tile.frame.size;
    return sizes;
}

std::optional<WorkspaceTile> WorkspaceLayout::tile(const QUuid& paneID) const
{
    for (const WorkspaceTile& tile : arrangement().tiles) {
        if (tile.id == paneID)
            return tile;
    }
    return std::nullopt;
}

std::optional<WorkspaceRect> WorkspaceLayout::windowFrame(const QUuid& paneID) const
{
    const std::optional<WorkspaceTile> paneTile = tile(paneID);
    if (!paneTile)
        return std::nullopt;
    // The pane header takes the top of the tile. Keeping the minimum y and shortening the height
    // puts the window below it, and a tile lower than the header gives height 0, not a negative
    // one.
    const WorkspaceRect& t = paneTile->frame;
    const WorkspaceRect window{t.minX(), t.minY(), t.width(), std::max(t.height() - Metrics::paneHeaderHeight, 0.0)};
    return window.offsetBy(frame.minX(), frame.minY());
}

void WorkspaceLayout::fitToMinimumSizes(const WorkspaceSizeTable& keeping)
{
    if (!root)
        return;
    // Current tile sizes are the starting point, taken while the old tree and frame are still in
    // place; entries in `keeping` then override them pane by pane.
    WorkspaceSizeTable sizes = tileSizes();
    for (const auto& [paneID, size] : keeping)
        sizes[paneID] = size;
    WorkspaceNode::Resized resized = root->resized(sizes, minimumWindowSizes);
    root = std::move(resized.node);
    // Reverses contentRect by adding the insets and title strip back around the tree's size, but
    // never goes below the smallest frame size.
    const double width = std::max(resized.size.width + 2 * Metrics::contentInset, Metrics::smallestFrameSize.width);
    const double height = std::max(resized.size.height + Metrics::titleStripHeight + 2 * Metrics::contentInset,
                                   Metrics::smallestFrameSize.height);
    // The panel grows and shrinks downward: its top edge stays where the user put it.
    frame = {frame.origin.x, frame.maxY() - height, width, height};
}

bool WorkspaceLayout::hasSameShape(const WorkspaceLayout& other) const
{
    // Compares the frame's size but not its origin, so moving a panel does not change its shape.
    return frame.size == other.frame.size && root == other.root && minimumWindowSizes == other.minimumWindowSizes;
}

} // namespace sorvan
