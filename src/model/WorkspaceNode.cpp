/*
 * Works on a binary tree whose leaves are panes and whose inner nodes are splits with an axis and
 * a ratio. Sizes are gathered from the leaves upward, and firstExtent turns a ratio and the
 * children's minimums into the length of the first child. The editing methods are const and return
 * a new tree, in which surviving splits keep their ids. Many methods read asSplit unchecked once
 * asPane has returned null, so a node must be one or the other.
 */
#include "model/WorkspaceNode.h"

#include "model/WorkspaceLayoutMetrics.h"

#include <algorithm>
#include <cmath>

namespace sorvan {

namespace Metrics = WorkspaceLayoutMetrics;

namespace {

// A columns split divides the width and a rows split the height; through these two overloads
// firstExtent and resized can work in one dimension.
double alongAxis(const WorkspaceSize& size, WorkspaceAxis axis)
{
    return axis == WorkspaceAxis::columns ? size.width : size.height;
}

double alongAxis(const WorkspaceRect& rect, WorkspaceAxis axis)
{
    return axis == WorkspaceAxis::columns ? rect.width() : rect.height();
}

// The size of two children side by side (columns) or stacked (rows), with `gap` between them.
WorkspaceSize combined(const WorkspaceSize& a, const WorkspaceSize& b, WorkspaceAxis axis, double gap)
{
    // Lengths add up along the axis, and the larger child decides across it: 200 x 100 and 300 x
    // 150 in columns with a gap of 8 give 508 x 150.
    if (axis == WorkspaceAxis::columns)
        return {a.width + b.width + gap, std::max(a.height, b.height)};
    return {std::max(a.width, b.width), a.height + b.height + gap};
}

} // namespace

// The children move into shared const nodes, so a holder of a subtree cannot change it through
// these pointers. The indirection also lets a node contain nodes of its own type.
WorkspaceNode::Split::Split(QUuid id, WorkspaceAxis axis, double ratio, WorkspaceNode first, WorkspaceNode second)
    : id(id)
    , axis(axis)
    , ratio(ratio)
    , m_first(std::make_shared<const WorkspaceNode>(std::move(first)))
    , m_second(std::make_shared<const WorkspaceNode>(std::move(second)))
{
}

// Compares the subtrees by value, not by pointer. Ratios must be exactly equal, so a difference
// from rounding alone makes two splits unequal.
bool operator==(const WorkspaceNode::Split& a, const WorkspaceNode::Split& b)
{
    return a.id == b.id && a.axis == b.axis && a.ratio == b.ratio && a.first() == b.first()
        && a.second() == b.second();
}

WorkspaceNode WorkspaceNode::split(QUuid id, WorkspaceAxis axis, double ratio, WorkspaceNode first,
                                   WorkspaceNode second)
{
    return Split(id, axis, ratio, std::move(first), std::move(second));
}

WorkspaceSize WorkspaceNode::minimumSize(const WorkspaceSizeTable& minimumWindowSizes) const
{
    if (const auto* pane = asPane()) {
        const auto stored = minimumWindowSizes.find(pane->id);
        // The default is already a whole tile's size, so no header is added to it. A stored size
        // is the window's alone, and the pane header goes on top of its height.
        if (stored == minimumWindowSizes.end())
            return Metrics::defaultMinimumTileSize;
        return {stored->second.width, stored->second.height + Metrics::paneHeaderHeight};
    }
    const auto& split = *asSplit();
    return combined(split.first().minimumSize(minimumWindowSizes), split.second().minimumSize(minimumWindowSizes),
                    split.axis, Metrics::dividerThickness);
}

namespace {

void appendMinimums(const WorkspaceNode& node, const WorkspaceSizeTable& minimumWindowSizes,
                    std::vector<WorkspaceNode::SubtreeMinimum>& out)
{
    // The slot is taken before the recursion so that a parent precedes its children. It is kept as
    // an index because growing the vector may move its elements.
    const std::size_t slot = out.size();
    out.emplace_back();
    const auto* split = node.asSplit();
    if (!split) {
        // Only the size is set here; the parent's arithmetic relies on a leaf's nodeCount being 1
        // by default.
        out[slot].size = node.minimumSize(minimumWindowSizes);
        return;
    }
    appendMinimums(split->first(), minimumWindowSizes, out);
    // Copied rather than referenced, since appending the second subtree may reallocate the vector.
    const WorkspaceNode::SubtreeMinimum first = out[slot + 1];
    appendMinimums(split->second(), minimumWindowSizes, out);
    // The second child comes right after the whole first subtree: with slot 0 and a first subtree
    // of 3 nodes in entries 1 to 3, it is entry 4.
    const WorkspaceNode::SubtreeMinimum second = out[slot + 1 + first.nodeCount];
    out[slot] = {combined(first.size, second.size, split->axis, Metrics::dividerThickness),
                 1 + first.nodeCount + second.nodeCount};
}

} // namespace

std::vector<WorkspaceNode::SubtreeMinimum>
WorkspaceNode::subtreeMinimums(const WorkspaceSizeTable& minimumWindowSizes) const
{
    std::vector<SubtreeMinimum> result;
    appendMinimums(*this, minimumWindowSizes, result);
    return result;
}

double WorkspaceNode::firstExtent(double length, double ratio, double firstMinimum, double secondMinimum)
{
    // The floor of 1 keeps the length positive when the rectangle is no longer than the divider.
    const double total = std::max(length - Metrics::dividerThickness, 1.0);
    // With too little room for both minimums, each child gives way in proportion: a total of 300
    // with minimums 200 and 400 gives the first 100. The divisor cannot be zero, as it is greater
    // than a total of at least 1.
    if (total < firstMinimum + secondMinimum)
        return std::round(total * firstMinimum / (firstMinimum + secondMinimum));
    double extent = std::round(ratio * total);
    // Both minimums fit at this point, so the two limits cannot conflict. With a total of 1000 and
    // minimums 200 and 300, a ratio of 0.1 is raised from 100 to 200, and 0.9 is lowered from 900
    // to 700.
    if (extent < firstMinimum)
        extent = firstMinimum;
    if (extent > total - secondMinimum)
        extent = total - secondMinimum;
    return extent;
}

double WorkspaceNode::firstExtent(const WorkspaceRect& rect, const WorkspaceSizeTable& minimumWindowSizes) const
{
    const auto* split = asSplit();
    // A pane has no first child to measure, so 0 here means that there is no split.
    if (!split)
        return 0;
    return firstExtent(alongAxis(rect, split->axis), split->ratio,
                       alongAxis(split->first().minimumSize(minimumWindowSizes), split->axis),
                       alongAxis(split->second().minimumSize(minimumWindowSizes), split->axis));
}

WorkspaceNode::Resized WorkspaceNode::resized(const WorkspaceSizeTable& tileSizes,
                                              const WorkspaceSizeTable& minimumWindowSizes) const
{
    if (const auto* pane = asPane()) {
        const auto entry = tileSizes.find(pane->id);
        const WorkspaceSize wanted = entry == tileSizes.end() ? WorkspaceSize{} : entry->second;
        // This minimum includes the pane header, so the sizes in tileSizes are compared as whole
        // tiles, not as bare windows.
        const WorkspaceSize minimum = minimumSize(minimumWindowSizes);
        return {*this, {std::max(wanted.width, minimum.width), std::max(wanted.height, minimum.height)}};
    }
    const auto& split = *asSplit();
    Resized first = split.first().resized(tileSizes, minimumWindowSizes);
    Resized second = split.second().resized(tileSizes, minimumWindowSizes);
    // The new ratio comes from the children's final sizes without the divider, matching
    // firstExtent, which subtracts the divider first: 300 and 100 give 0.75, and 0.75 of 400 is
    // 300 again.
    const double a = alongAxis(first.size, split.axis);
    const double b = alongAxis(second.size, split.axis);
    // Two children without extent have no share to compute; 0 / 0 would leave a NaN ratio that
    // every later layout would spread into its frames.
    const double ratio = a + b > 0 ? a / (a + b) : split.ratio;
    const WorkspaceSize size = combined(first.size, second.size, split.axis, Metrics::dividerThickness);
    return {WorkspaceNode::split(split.id, split.axis, ratio, std::move(first.node), std::move(second.node)), size};
}

namespace {

void appendPaneIDs(const WorkspaceNode& node, std::vector<QUuid>& out)
{
    if (const auto* pane = node.asPane()) {
        out.push_back(pane->id);
        return;
    }
    // First before second fixes the order of the ids: left to right in columns, top to bottom in
    // rows.
    const auto& split = *node.asSplit();
    appendPaneIDs(split.first(), out);
    appendPaneIDs(split.second(), out);
}

} // namespace

std::vector<QUuid> WorkspaceNode::paneIDs() const
{
    std::vector<QUuid> ids;
    appendPaneIDs(*this, ids);
    return ids;
}

bool WorkspaceNode::containsPane(const QUuid& paneID) const
{
    if (const auto* pane = asPane())
        return pane->id == paneID;
    const auto& split = *asSplit();
    return split.first().containsPane(paneID) || split.second().containsPane(paneID);
}

WorkspaceNode WorkspaceNode::replacing(const QUuid& paneID, const WorkspaceNode& node) const
{
    // The given node may itself be a split, which is how a pane can be divided. An id that is not
    // in the tree yields an equal tree.
    if (const auto* pane = asPane())
        return pane->id == paneID ? node : *this;
    const auto& split = *asSplit();
    return WorkspaceNode::split(split.id, split.axis, split.ratio, split.first().replacing(paneID, node),
                                split.second().replacing(paneID, node));
}

std::optional<WorkspaceNode> WorkspaceNode::removing(const QUuid& paneID) const
{
    if (const auto* pane = asPane()) {
        if (pane->id == paneID)
            return std::nullopt;
        return *this;
    }
    const auto& split = *asSplit();
    std::optional<WorkspaceNode> first = split.first().removing(paneID);
    std::optional<WorkspaceNode> second = split.second().removing(paneID);
    // The remaining sibling takes the split's place, and the split's id and ratio go with it. If
    // both sides are gone, second is empty too, and the parent sees this whole subtree as removed.
    if (!first)
        return second;
    if (!second)
        return first;
    return WorkspaceNode::split(split.id, split.axis, split.ratio, std::move(*first), std::move(*second));
}

WorkspaceNode WorkspaceNode::swapping(const QUuid& paneID, const QUuid& otherPaneID) const
{
    // Each leaf is visited once, so an exchanged id is not changed back. If only one of the ids is
    // in the tree, its leaf simply takes the other id.
    if (const auto* pane = asPane()) {
        if (pane->id == paneID)
            return WorkspaceNode::pane(otherPaneID);
        if (pane->id == otherPaneID)
            return WorkspaceNode::pane(paneID);
        return *this;
    }
    const auto& split = *asSplit();
    return WorkspaceNode::split(split.id, split.axis, split.ratio, split.first().swapping(paneID, otherPaneID),
                                split.second().swapping(paneID, otherPaneID));
}

WorkspaceNode WorkspaceNode::settingRatio(double ratio, const QUuid& splitID) const
{
    const auto* split = asSplit();
    if (!split)
        return *this;
    // The ratio is stored as given; the children's minimums come into play later, in firstExtent.
    return WorkspaceNode::split(split->id, split->axis, split->id == splitID ? ratio : split->ratio,
                                split->first().settingRatio(ratio, splitID),
                                split->second().settingRatio(ratio, splitID));
}

WorkspaceLayoutNodeDefinition WorkspaceNode::definition() const
{
    // A pane's id becomes the member's id in the saved form, and split ids and ratios carry over
    // unchanged.
    if (const auto* pane = asPane())
        return WorkspaceLayoutNodeDefinition::member(pane->id);
    const auto& split = *asSplit();
    const WorkspaceLayoutAxis axis =
        split.axis == WorkspaceAxis::columns ? WorkspaceLayoutAxis::columns : WorkspaceLayoutAxis::rows;
    return WorkspaceLayoutNodeDefinition::split(split.id, axis, split.ratio, split.first().definition(),
                                                split.second().definition());
}

} // namespace sorvan
