#pragma once

#include "foundation/Geometry.h"
#include "model/WorkspaceLayout.h"
#include "platform/ScreenList.h"
#include "system/windows/records/WorkspaceWindowID.h"

#include <QUuid>

#include <optional>
#include <utility>

// The screen geometry the live Scene session's flows share. Rectangles are in screen
// coordinates (origin at the bottom left of the primary screen, y up) unless said otherwise.
// Main thread, like the screen list; nothing is kept.
namespace sorvan::WorkspaceSessionGeometry {

// The visible frame (without menu bar and Dock) of the screen whose visible frame overlaps
// `rect` most; the earlier screen in the list on a tie, the first when none overlaps, and
// `rect` itself when there is no screen.
WorkspaceRect visibleFrame(const WorkspaceRect& rect, const platform::ScreenList& screens);

// Throws the window-control error of a layout frame wider or taller than `available`,
// reported against `window` (its pane and window), with both sizes in whole points; returns
// when it fits, equal sizes included.
void screenFitMessage(const WorkspaceLayout& layout, const std::pair<QUuid, WorkspaceWindowID>& window,
                      const WorkspaceRect& available);

// The pane's window area in the accessibility space (origin at the top left of the primary
// screen, y down), where windows are moved to; none for a pane the layout does not hold, so
// that no made-up frame is written to a window.
std::optional<WorkspaceRect> accessibilityFrame(const QUuid& pane, const WorkspaceLayout& layout,
                                                const platform::ScreenList& screens);

} // namespace sorvan::WorkspaceSessionGeometry
