/*
 * Decides whether the Scene panel takes the mouse or lets it fall through, by laying out the tiles
 * afresh and testing the pointer against each one. The result is written to the panel on each call
 * and not remembered, so it holds only until the pointer, layout or attachments change.
 */
#include "session/views/WorkspaceSessionPassThrough.h"

#include "model/WorkspaceLayoutMetrics.h"
#include "session/views/WorkspacePanel.h"
#include "session/views/WorkspaceSessionController.h"

#include <algorithm>
#include <vector>

namespace sorvan::WorkspaceSessionPassThrough {

void updateMousePassThrough(WorkspaceSessionController& session)
{
    const WorkspaceLayout& layout = session.layout();
    const WorkspacePoint pointer = currentPointerLocation(session.services());
    const WorkspacePoint p{pointer.x - layout.frame.origin.x, pointer.y - layout.frame.origin.y};
    WorkspacePanel* panel = session.panel();
    if (!panel)
        return;
    if (session.drags().any()) {
        panel->setIgnoresMouseEvents(false);
        return;
    }
    std::vector<WorkspaceTile> tiles;
    std::vector<WorkspaceDivider> dividers;
    // Without a root the tiles stay empty and the panel keeps the mouse.
    if (layout.root)
        layout.tileLayout(*layout.root, layout.contentRect(), tiles, dividers);
    const bool overAttachedWindow = std::ranges::any_of(
        tiles, [&](const WorkspaceTile& tile) { return attachedWindowArea(session.members(), tile, p); });
    panel->setIgnoresMouseEvents(overAttachedWindow);
}

bool attachedWindowArea(const WorkspaceSessionMembers& members, const WorkspaceTile& tile, const WorkspacePoint& point)
{
    if (!members.holds(tile.id))
        return false;
    // The y axis points up, so cutting the height removes the header at the top: a tile from y 100
    // to 400 keeps 100 to 372. A tile lower than its header gets height 0, not a negative one.
    const WorkspaceRect body(tile.frame.minX(), tile.frame.minY(), tile.frame.width(),
                             std::max(tile.frame.height() - WorkspaceLayoutMetrics::paneHeaderHeight, 0.0));
    return body.contains(point);
}

} // namespace sorvan::WorkspaceSessionPassThrough
