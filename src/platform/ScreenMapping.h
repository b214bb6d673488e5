#pragma once

#include "foundation/Geometry.h"

#include <QPointF>

namespace sorvan::platform {

// Where a point of the screen coordinates (origin at the bottom left of the primary screen, y
// up) lies among Qt's global positions, and back. On the simulated desktop the screens are
// drawn scaled inside a viewer, so the program's own windows are placed through this mapping.
// Main actor only.
class ScreenMapping {
public:
    virtual ~ScreenMapping() = default;

    virtual QPointF toQt(WorkspacePoint point) const = 0;
    virtual WorkspacePoint fromQt(QPointF position) const = 0;
    // The part of a screen's visible frame that the person's screen shows at once, at its top
    // right, where the menu bar's status item is: all of it on a real screen. The simulated
    // desktop's viewer, in a window smaller than the display, shows less: the program's windows
    // placed within this part are in sight together, with the status item.
    virtual WorkspaceRect inSightAtOnce(const WorkspaceRect& visibleFrame) const { return visibleFrame; }
};

// Each coordinate kept as it is, for tests that place windows without a viewer.
class IdentityScreenMapping final : public ScreenMapping {
public:
    QPointF toQt(WorkspacePoint point) const override { return {point.x, point.y}; }
    WorkspacePoint fromQt(QPointF position) const override { return {position.x(), position.y()}; }
};

} // namespace sorvan::platform
