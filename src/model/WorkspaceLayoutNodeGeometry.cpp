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
        appendTiles(split.first(), {r.minX(), r.maxY() - f, r.width(), f}, out);
        appendTiles(split.second(), {r.minX(), r.minY(), r.width(), r.height() - f}, out);
    }
}

double alongAxis(const WorkspaceSize& size, WorkspaceAxis axis)
{
    return axis == WorkspaceAxis::columns ? size.width : size.height;
}

void appendFrames(const Node& node, const WorkspaceRect& r, const WorkspaceSizeTable& minimumSizes,
                  std::vector<WorkspaceTile>& out)
{
    if (const auto* member = node.asMember()) {
        out.push_back({member->layoutLeafID, r});
        return;
    }
    const auto& split = *node.asSplit();
    const bool columns = split.axis == WorkspaceAxis::columns;
    const double length = columns ? r.width() : r.height();
    const double m1 = alongAxis(minimumSize(split.first(), minimumSizes), split.axis);
    const double m2 = alongAxis(minimumSize(split.second(), minimumSizes), split.axis);
    double e = std::round(split.ratio * length);
    if (e < m1)
        e = m1;
    if (e > length - m2)
        e = length - m2;
    if (columns) {
        appendFrames(split.first(), {r.minX(), r.minY(), e, r.height()}, minimumSizes, out);
        appendFrames(split.second(), {r.minX() + e, r.minY(), r.width() - e, r.height()}, minimumSizes, out);
    } else {
        appendFrames(split.first(), {r.minX(), r.maxY() - e, r.width(), e}, minimumSizes, out);
        appendFrames(split.second(), {r.minX(), r.minY(), r.width(), r.height() - e}, minimumSizes, out);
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
    if (const auto* member = node.asMember()) {
        const auto entry = minimumSizes.find(member->layoutLeafID);
        if (entry == minimumSizes.end())
            return {};
        return {std::ceil(entry->second.width), std::ceil(entry->second.height)};
    }
    const auto& split = *node.asSplit();
    const WorkspaceSize a = minimumSize(split.first(), minimumSizes);
    const WorkspaceSize b = minimumSize(split.second(), minimumSizes);
    if (split.axis == WorkspaceAxis::columns)
        return {a.width + b.width, std::max(a.height, b.height)};
    return {std::max(a.width, b.width), a.height + b.height};
}

std::vector<WorkspaceTile> frames(const WorkspaceLayoutNodeDefinition& node, const WorkspaceRect& area,
                                  const WorkspaceSizeTable& minimumSizes)
{
    std::vector<WorkspaceTile> result;
    appendFrames(node, area, minimumSizes, result);
    return result;
}

} // namespace sorvan
