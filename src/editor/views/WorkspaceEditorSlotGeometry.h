#pragma once

#include "foundation/Geometry.h"
#include "model/WorkspaceLayoutNodeDefinition.h"

#include <QUuid>

#include <optional>
#include <vector>

namespace sorvan {

// One layout position drawn in the screen picture; the frame is in the picture's own
// coordinates, origin at its top-left, y down.
struct WorkspaceEditorSlotPlacement {
    QUuid id;
    WorkspaceRect frame;

    friend bool operator==(const WorkspaceEditorSlotPlacement&, const WorkspaceEditorSlotPlacement&) = default;
};

// The screen picture, scaled to fit the space offered while keeping the screen's proportions,
// and its slots, each inset by 3 points so neighbours stand 6 points apart.
struct WorkspaceEditorSlotArea {
    WorkspaceSize picture;
    std::vector<WorkspaceEditorSlotPlacement> slots;

    friend bool operator==(const WorkspaceEditorSlotArea&, const WorkspaceEditorSlotArea&) = default;
};

// The editor's layout slots for the layout `root` on a screen whose visible frame is
// `visibleFrame` (screen coordinates, y up), in `available` points. None without a screen and
// for a visible frame without a finite, positive width and height: such a screen cannot be
// scaled, so the editor treats it as missing and takes no drops.
std::optional<WorkspaceEditorSlotArea> workspaceEditorSlotArea(const std::optional<WorkspaceRect>& visibleFrame,
                                                               const std::optional<WorkspaceLayoutNodeDefinition>& root,
                                                               WorkspaceSize available);

// The least height, at `width` points wide, at which every slot of workspaceEditorSlotArea is
// at least `readableSlot`; no more than the height at which the picture fills the width, since
// a higher offer draws nothing larger. 0 where there is nothing to draw.
double workspaceEditorReadableHeight(const std::optional<WorkspaceRect>& visibleFrame,
                                     const std::optional<WorkspaceLayoutNodeDefinition>& root, double width,
                                     WorkspaceSize readableSlot);

} // namespace sorvan
