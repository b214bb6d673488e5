#pragma once

#include "model/WorkspaceLayoutDefinition.h"
#include "model/WorkspaceLayoutTemplate.h"

#include <optional>

namespace sorvan {

// The first template, in declaration order, whose cells the layout's tiles reproduce: as many
// tiles as cells, and each tile, in order, within 0.001 of its cell in x, y, width and height.
// None for a layout without a root or one no template reproduces.
std::optional<WorkspaceLayoutTemplate> matchingTemplate(const WorkspaceLayoutDefinition& layout);

} // namespace sorvan
