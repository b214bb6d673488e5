/*
 * Compares the free widths on both sides of a panel and returns the wider one if it suffices.
 */
#include "views/RoomBesidePanel.h"

namespace sorvan::views {

std::optional<WorkspaceRect> roomBesidePanel(const WorkspaceRect& visible, const WorkspaceRect& panel, double gap,
                                             double width)
{
    if (!visible.isFinite() || !panel.isFinite() || !visible.intersection(panel))
        return std::nullopt;
    // With `visible` spanning 0 to 1000, the panel 600 to 900 and a gap of 10, left is 590 and
    // right 90; a tie goes left.
    const double left = panel.minX() - gap - visible.minX();
    const double right = visible.maxX() - (panel.maxX() + gap);
    const WorkspaceRect room = left >= right ? WorkspaceRect(visible.minX(), visible.minY(), left, visible.height())
                                             : WorkspaceRect(panel.maxX() + gap, visible.minY(), right, visible.height());
    // Written so that a NaN width finds no room.
    if (!(room.width() >= width))
        return std::nullopt;
    return room;
}

} // namespace sorvan::views
