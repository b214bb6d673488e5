#pragma once

#include "foundation/Geometry.h"
#include "foundation/Message.h"

#include <optional>

namespace sorvan {

// The size the editor's screen row states for the chosen screen's visible frame, in whole
// points (the fraction dropped); none without a screen or for a size that is no number of
// points at all.
std::optional<L10n::Message> workspaceEditorScreenSizeText(const std::optional<WorkspaceRect>& visibleFrame);

} // namespace sorvan
