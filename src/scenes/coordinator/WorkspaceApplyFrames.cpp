/*
 * Turns a saved layout into what an apply needs from it: a rectangle for each leaf, and the order
 * in which members are taken. Neither function changes the layout, and both accept an absent root.
 */
#include "scenes/coordinator/WorkspaceApplyFrames.h"

#include "model/WorkspaceLayoutNodeGeometry.h"

#include <algorithm>
#include <utility>

namespace sorvan {

std::map<QUuid, WorkspaceRect> layoutTileFrames(const std::optional<WorkspaceLayoutNodeDefinition>& root,
                                                const WorkspaceRect& area, const WorkspaceSizeTable& minimumSizes)
{
    std::map<QUuid, WorkspaceRect> frames;
    if (!root) {
        return frames;
    }
    for (const WorkspaceTile& tile : sorvan::frames(*root, area, minimumSizes)) {
        // emplace does not overwrite, so an ID that came twice would keep its first frame.
        frames.emplace(tile.id, tile.frame);
    }
    return frames;
}

std::vector<std::size_t> tileOrder(const std::optional<WorkspaceLayoutNodeDefinition>& root,
                                   const std::vector<QUuid>& leafIDs)
{
    const std::vector<QUuid> leaves = root ? root->leafIDs() : std::vector<QUuid>();
    // The index breaks ties, without std::stable_sort's deprecated temporary buffer.
    std::vector<std::pair<std::ptrdiff_t, std::size_t>> keys;
    keys.reserve(leafIDs.size());
    for (std::size_t index = 0; index < leafIDs.size(); ++index) {
        const auto it = std::find(leaves.begin(), leaves.end(), leafIDs[index]);
        // With leaves A, B, C and the IDs C, X, A, the keys are (2,0), (0,1), (0,2) and the result
        // is 1, 2, 0.
        keys.emplace_back(it == leaves.end() ? 0 : it - leaves.begin(), index);
    }
    std::sort(keys.begin(), keys.end());
    std::vector<std::size_t> order;
    order.reserve(keys.size());
    for (const auto& [position, index] : keys)
        order.push_back(index);
    return order;
}

} // namespace sorvan
