#pragma once

#include "foundation/Clock.h"
#include "foundation/Geometry.h"
#include "model/WorkspaceLayout.h"
#include "platform/ScreenCaptureImage.h"
#include "session/pipeline/WorkspaceDragImages.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace sorvan {

// A panel that covers one display with a still picture of it while a Scene is dragged as a
// snapshot. The views make them; this library only orders them.
class WorkspaceShield {
public:
    virtual ~WorkspaceShield() = default;
    // Shows the panel in front, without activating the application.
    virtual void orderIn() = 0;
    virtual void orderOut() = 0;
};

class WorkspaceShieldFactory {
public:
    virtual ~WorkspaceShieldFactory() = default;
    // A shield over `frame` (screen points, origin at the primary display's bottom left)
    // showing `picture` stretched over it; not yet shown.
    virtual std::unique_ptr<WorkspaceShield> makeShield(const WorkspaceRect& frame,
                                                        const platform::ScreenCaptureImage& picture) = 0;
};

// One whole-Scene snapshot drag: where it started, where the Scene would land, its pictures
// and the shields that hide the real windows meanwhile. Shared by the session and its drag
// tasks, which tell by identity whether the drag they work for is still the current one.
// Main actor only. Destroying it orders no shield out: the owner calls removeShields first.
class WorkspaceSnapshotDrag final {
public:
    enum class Phase { preparing, dragging, placing };

    // `shields` may be null: no shield is shown then.
    WorkspaceSnapshotDrag(const WorkspaceLayout& start, const WorkspacePoint& startPoint, const Clock& clock,
                          std::shared_ptr<WorkspaceShieldFactory> shields);
    WorkspaceSnapshotDrag(const WorkspaceSnapshotDrag&) = delete;
    WorkspaceSnapshotDrag& operator=(const WorkspaceSnapshotDrag&) = delete;

    // A new UUID's text, upper case: the drag's name in every log line.
    const QString trace;
    WorkspaceLayout start;
    const WorkspacePoint startPoint;
    const double startedAt;
    WorkspaceLayout destination;
    bool released = false;
    Phase phase = Phase::preparing;
    std::optional<WorkspaceDragImages> images;
    std::vector<std::unique_ptr<WorkspaceShield>> shields;

    // Takes `layout` as the start while keeping how far the Scene has been dragged.
    void rebase(const WorkspaceLayout& layout);
    // Keeps the pictures and shows one shield per background, in order.
    void presentShields(std::vector<WorkspaceCapturedWindow> windows,
                        std::vector<WorkspaceCapturedBackground> backgrounds);
    // Orders every shield out, in order, and drops them and the pictures.
    void removeShields();

private:
    std::shared_ptr<WorkspaceShieldFactory> shieldFactory_;
};

} // namespace sorvan
