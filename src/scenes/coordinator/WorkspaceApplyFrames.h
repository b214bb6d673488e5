#pragma once

#include "foundation/Geometry.h"
#include "model/WorkspaceLayoutNodeDefinition.h"
#include "model/WorkspaceSizeTable.h"

#include <QUuid>

#include <map>
#include <optional>

namespace sorvan {

// The tile frames of a saved layout laid into `area` (screen coordinates, y up), by layout leaf
// ID, with the given minimum sizes; none without a root. An apply passes no minimum sizes: the
// sizes stored with the layout do not shape its tiles.
std::map<QUuid, WorkspaceRect> layoutTileFrames(const std::optional<WorkspaceLayoutNodeDefinition>& root,
                                                const WorkspaceRect& area, const WorkspaceSizeTable& minimumSizes = {});

} // namespace sorvan
