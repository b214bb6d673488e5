#pragma once

#include "foundation/Geometry.h"
#include "model/WorkspaceLayoutNodeDefinition.h"
#include "model/WorkspaceSizeTable.h"

#include <QUuid>

#include <cstddef>
#include <map>
#include <optional>
#include <vector>

namespace sorvan {

// The tile frames of a saved layout laid into `area` (screen coordinates, y up), by layout leaf
// ID, with the given minimum sizes; none without a root. An apply passes no minimum sizes: the
// sizes stored with the layout do not shape its tiles.
std::map<QUuid, WorkspaceRect> layoutTileFrames(const std::optional<WorkspaceLayoutNodeDefinition>& root,
                                                const WorkspaceRect& area, const WorkspaceSizeTable& minimumSizes = {});

// The indexes of `leafIDs` in the layout's leaf order: the order an apply takes its members in.
// An ID that is no leaf of it counts as the first; equal places keep the order given.
std::vector<std::size_t> tileOrder(const std::optional<WorkspaceLayoutNodeDefinition>& root,
                                   const std::vector<QUuid>& leafIDs);

} // namespace sorvan
