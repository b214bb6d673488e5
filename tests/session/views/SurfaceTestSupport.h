#pragma once

#include "SessionTestSupport.h"

#include "session/views/WorkspacePanel.h"
#include "session/views/WorkspaceSurface.h"

#include <memory>

namespace sorvan::test {

// A Scene panel at (100, 200, 1000, 600) on screen with a surface and nothing else: the
// surface's points are the Parts' (origin bottom left), Qt's are (x, 600 − y).
class SurfaceTest : public SessionTest {
public:
    // The point of the panel's window under a surface point.
    static QPoint qtPoint(WorkspacePoint p);

protected:
    SurfaceTest();
    ~SurfaceTest() override;

    // Two panes side by side in the panel's frame: tiles (10, 10, 484, 532) and
    // (506, 10, 484, 532), the divider (494, 10, 12, 532) between them.
    WorkspaceLayout twoColumns() const;
    // The surface's state pushed as the session does: layout, cursors, display.
    void refresh();
    // The surface drawn alone onto a transparent image.
    QImage layer() const;

    const QUuid split{QStringLiteral("00000000-0000-0000-0000-0000000000a0")};
    const QUuid left{QStringLiteral("00000000-0000-0000-0000-0000000000a1")};
    const QUuid right{QStringLiteral("00000000-0000-0000-0000-0000000000a2")};
    std::unique_ptr<WorkspacePanel> panel;
    WorkspaceSurface* surface = nullptr;
};

} // namespace sorvan::test
