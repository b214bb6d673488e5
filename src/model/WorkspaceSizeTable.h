#pragma once

#include "foundation/Geometry.h"
#include "foundation/Hash.h"

#include <QUuid>

#include <unordered_map>

namespace sorvan {

// Sizes by pane or leaf ID: minimum sizes, or the tile sizes a layout should keep.
using WorkspaceSizeTable = std::unordered_map<QUuid, WorkspaceSize, Hash>;

} // namespace sorvan
