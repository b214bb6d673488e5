#pragma once

#include "foundation/Geometry.h"

#include <optional>

namespace sorvan::views {

// Where a window opens clear of a panel that stays where it is (the open drawer): the room on
// the panel's wider side within `visible`, `gap` away from the panel, as high as `visible`.
// None when the panel does not stand on `visible`, either rectangle is not finite, or that
// room is narrower than `width`. Screen coordinates.
std::optional<WorkspaceRect> roomBesidePanel(const WorkspaceRect& visible, const WorkspaceRect& panel, double gap,
                                             double width);

} // namespace sorvan::views
