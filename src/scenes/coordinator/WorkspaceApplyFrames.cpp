#include "scenes/coordinator/WorkspaceApplyFrames.h"

#include "model/WorkspaceLayoutNodeGeometry.h"

namespace sorvan {

std::map<QUuid, WorkspaceRect> layoutTileFrames(const std::optional<WorkspaceLayoutNodeDefinition>& root,
                                                const WorkspaceRect& area, const WorkspaceSizeTable& minimumSizes)
{
    std::map<QUuid, WorkspaceRect> frames;
    if (!root) {
        return frames;
    }
    for (const WorkspaceTile& tile : sorvan::frames(*root, area, minimumSizes)) {
        frames.emplace(tile.id, tile.frame);
    }
    return frames;
}

} // namespace sorvan
