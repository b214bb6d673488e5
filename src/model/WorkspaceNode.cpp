#include "model/WorkspaceNode.h"

#include "model/WorkspaceLayoutMetrics.h"

#include <algorithm>
#include <cmath>

namespace sorvan {

namespace Metrics = WorkspaceLayoutMetrics;

namespace {

double alongAxis(const WorkspaceRect& rect, WorkspaceAxis axis)
{
    return axis == WorkspaceAxis::columns ? rect.width() : rect.height();
}

WorkspaceSize paneMinimum(const WorkspacePane& pane, const WorkspaceSizeTable& minimumWindowSizes)
{
    const auto stored = minimumWindowSizes.find(pane.id);
    if (stored == minimumWindowSizes.end())
        return Metrics::defaultMinimumTileSize;
    return {stored->second.width, stored->second.height + Metrics::paneHeaderHeight};
}

} // namespace

WorkspaceNode WorkspaceNode::split(QUuid id, WorkspaceAxis axis, double ratio, WorkspaceNode first,
                                   WorkspaceNode second)
{
    return Split(id, axis, ratio, std::move(first), std::move(second));
}

WorkspaceSize WorkspaceNode::minimumSize(const WorkspaceSizeTable& minimumWindowSizes) const
{
    if (const auto* pane = asPane())
        return paneMinimum(*pane, minimumWindowSizes);
    return subtreeMinimums(minimumWindowSizes).front().value;
}

std::vector<WorkspaceNode::SubtreeMinimum>
WorkspaceNode::subtreeMinimums(const WorkspaceSizeTable& minimumWindowSizes) const
{
    return subtreeValues<WorkspaceSize>(
        [&](const Pane& pane) { return paneMinimum(pane, minimumWindowSizes); },
        [](const Split& split, const WorkspaceSize& first, const WorkspaceSize& second) {
            return combinedSize(first, second, split.axis, Metrics::dividerThickness);
        });
}

double WorkspaceNode::firstExtent(double length, double ratio, double firstMinimum, double secondMinimum)
{
    const double total = std::max(length - Metrics::dividerThickness, 1.0);
    if (total < firstMinimum + secondMinimum)
        return std::round(total * firstMinimum / (firstMinimum + secondMinimum));
    double extent = std::round(ratio * total);
    if (extent < firstMinimum)
        extent = firstMinimum;
    if (extent > total - secondMinimum)
        extent = total - secondMinimum;
    return extent;
}

double WorkspaceNode::firstExtent(const WorkspaceRect& rect, const WorkspaceSizeTable& minimumWindowSizes) const
{
    const auto* split = asSplit();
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
        const WorkspaceSize minimum = minimumSize(minimumWindowSizes);
        return {*this, {std::max(wanted.width, minimum.width), std::max(wanted.height, minimum.height)}};
    }
    const auto& split = *asSplit();
    Resized first = split.first().resized(tileSizes, minimumWindowSizes);
    Resized second = split.second().resized(tileSizes, minimumWindowSizes);
    const double a = alongAxis(first.size, split.axis);
    const double b = alongAxis(second.size, split.axis);
    // Two children without extent have no share to compute; 0 / 0 would leave a NaN ratio that
    // every later layout would spread into its frames.
    const double ratio = a + b > 0 ? a / (a + b) : split.ratio;
    const WorkspaceSize size = combinedSize(first.size, second.size, split.axis, Metrics::dividerThickness);
    return {WorkspaceNode::split(split.id, split.axis, ratio, std::move(first.node), std::move(second.node)), size};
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
    if (!first)
        return second;
    if (!second)
        return first;
    return WorkspaceNode::split(split.id, split.axis, split.ratio, std::move(*first), std::move(*second));
}

WorkspaceNode WorkspaceNode::swapping(const QUuid& paneID, const QUuid& otherPaneID) const
{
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
    return WorkspaceNode::split(split->id, split->axis, split->id == splitID ? ratio : split->ratio,
                                split->first().settingRatio(ratio, splitID),
                                split->second().settingRatio(ratio, splitID));
}

WorkspaceLayoutNodeDefinition WorkspaceNode::definition() const
{
    if (const auto* pane = asPane())
        return WorkspaceLayoutNodeDefinition::member(pane->id);
    const auto& split = *asSplit();
    return WorkspaceLayoutNodeDefinition::split(split.id, split.axis, split.ratio, split.first().definition(),
                                                split.second().definition());
}

} // namespace sorvan
