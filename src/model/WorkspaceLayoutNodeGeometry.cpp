/*
 * Turns a saved split tree into leaf rectangles in two ways. One walk divides by the ratios alone;
 * the other first gathers the minimum of every subtree into a pre-order list, then descends with
 * that list, rounding and limiting each split. In both, the second child takes what the first
 * leaves over, so siblings meet without a gap.
 */
#include "model/WorkspaceLayoutNodeGeometry.h"

#include <algorithm>
#include <cmath>

namespace sorvan {

namespace {

using Node = WorkspaceLayoutNodeDefinition;

void appendTiles(const Node& node, const WorkspaceRect& r, std::vector<WorkspaceTile>& out)
{
    if (const auto* member = node.asMember()) {
        out.push_back({member->layoutLeafID, r});
        return;
    }
    const auto& split = *node.asSplit();
    if (split.axis == WorkspaceAxis::columns) {
        const double f = split.ratio * r.width();
        appendTiles(split.first(), {r.minX(), r.minY(), f, r.height()}, out);
        appendTiles(split.second(), {r.minX() + f, r.minY(), r.width() - f, r.height()}, out);
    } else {
        const double f = split.ratio * r.height();
        // The first child goes on top, so its lower edge is maxY - f. With y from 0 to 800 and a
        // ratio of 0.25, it covers 600 to 800 and the second child 0 to 600.
        appendTiles(split.first(), {r.minX(), r.maxY() - f, r.width(), f}, out);
        appendTiles(split.second(), {r.minX(), r.minY(), r.width(), r.height() - f}, out);
    }
}

// A leaf's entry of `minimumSizes` rounded up to whole points (0 × 0 without one).
WorkspaceSize leafMinimum(const Node::Member& member, const WorkspaceSizeTable& minimumSizes)
{
    const auto entry = minimumSizes.find(member.layoutLeafID);
    if (entry == minimumSizes.end())
        return {};
    return {std::ceil(entry->second.width), std::ceil(entry->second.height)};
}

using Minimums = std::vector<Node::Subtree<WorkspaceSize>>;

// Every node's minimum in pre-order, each computed once from its children's.
Minimums subtreeMinimums(const Node& node, const WorkspaceSizeTable& minimumSizes)
{
    return node.subtreeValues<WorkspaceSize>(
        [&](const Node::Member& member) { return leafMinimum(member, minimumSizes); },
        [](const Node::Split& split, const WorkspaceSize& first, const WorkspaceSize& second) {
            // The last argument is 0 because saved siblings touch, with no divider between them.
            return combinedSize(first, second, split.axis, 0);
        });
}

// Lays out the node whose minimum sits at `minimums[index]`; its children follow it in
// pre-order, so nothing is recomputed per split.
void appendFrames(const Node& node, std::size_t index, const Minimums& minimums, const WorkspaceRect& r,
                  std::vector<WorkspaceTile>& out)
{
    if (const auto* member = node.asMember()) {
        out.push_back({member->layoutLeafID, r});
        return;
    }
    const auto& split = *node.asSplit();
    // The second child's position depends on the size of the first subtree. If the root's first
    // child is a split of two leaves, the root is at 0, that split at 1 and the second child at 4.
    const auto [firstIndex, secondIndex] = Node::childPositions(minimums, index);
    const bool columns = split.axis == WorkspaceAxis::columns;
    const double length = columns ? r.width() : r.height();
    const double m1 = alongAxis(minimums[firstIndex].value, split.axis);
    const double m2 = alongAxis(minimums[secondIndex].value, split.axis);
    double e = std::round(split.ratio * length);
    if (e < m1)
        e = m1;
    // Checked last, so the second child's minimum wins if the length cannot hold both. With a
    // length of 1000 and minimums of 400 and 300, a ratio of 0.3 is raised from 300 to 400 and one
    // of 0.8 cut from 800 to 700.
    if (e > length - m2)
        e = length - m2;
    if (columns) {
        appendFrames(split.first(), firstIndex, minimums, {r.minX(), r.minY(), e, r.height()}, out);
        appendFrames(split.second(), secondIndex, minimums, {r.minX() + e, r.minY(), r.width() - e, r.height()}, out);
    } else {
        appendFrames(split.first(), firstIndex, minimums, {r.minX(), r.maxY() - e, r.width(), e}, out);
        appendFrames(split.second(), secondIndex, minimums, {r.minX(), r.minY(), r.width(), r.height() - e}, out);
    }
}

} // namespace

std::vector<WorkspaceTile> tiles(const WorkspaceLayoutNodeDefinition& node, const WorkspaceRect& rect)
{
    std::vector<WorkspaceTile> result;
    appendTiles(node, rect, result);
    return result;
}

WorkspaceSize minimumSize(const WorkspaceLayoutNodeDefinition& node, const WorkspaceSizeTable& minimumSizes)
{
    // In pre-order the root comes first, so the front entry covers the whole tree.
    return subtreeMinimums(node, minimumSizes).front().value;
}

std::vector<WorkspaceTile> frames(const WorkspaceLayoutNodeDefinition& node, const WorkspaceRect& area,
                                  const WorkspaceSizeTable& minimumSizes)
{
    std::vector<WorkspaceTile> result;
    // Index 0 is the root's entry. The list must be built from the same node that is walked,
    // because entries are matched by position alone.
    appendFrames(node, 0, subtreeMinimums(node, minimumSizes), area, result);
    return result;
}

} // namespace sorvan
