#include "session/views/WorkspaceSessionController.h"

#include "model/WorkspaceNode.h"
#include "session/views/WorkspacePanel.h"
#include "session/views/WorkspaceSessionTasks.h"

#include <algorithm>

namespace sorvan {

namespace {

// The smallest panel that still shows the title area and a usable empty Scene.
constexpr double minimumSceneWidth = 920;
constexpr double minimumSceneHeight = 420;
// The pane area's margins on both sides and the title area above it.
constexpr double horizontalInsets = 20;
constexpr double verticalInsets = 48 + 20;

} // namespace

WorkspaceSize WorkspaceSessionController::minimumSceneSize(const WorkspaceLayout& layout)
{
    if (!layout.root)
        return {minimumSceneWidth, minimumSceneHeight};
    const WorkspaceSize content = layout.root->minimumSize(layout.minimumWindowSizes);
    return {std::max(minimumSceneWidth, content.width + horizontalInsets),
            std::max(minimumSceneHeight, content.height + verticalInsets)};
}

void WorkspaceSessionController::toggleZoom()
{
    if (busy)
        return;
    const std::optional<WorkspaceRect> before = zoomRestore;
    WorkspaceRect target;
    if (!zoomRestore) {
        zoomRestore = layout.frame;
        target = visibleFrame(layout.frame);
    } else {
        target = *zoomRestore;
        zoomRestore.reset();
    }
    const WorkspaceSize minimum = minimumSceneSize(layout);
    const double top = target.maxY();
    const double width = std::max(target.size.width, minimum.width);
    const double height = std::max(target.size.height, minimum.height);
    WorkspaceLayout zoomed = layout;
    // A frame below the minimum grows downwards: the top edge stays.
    zoomed.frame = {target.minX(), top - height, width, height};

    busy = true;
    updateSurface();
    auto commit = [](std::shared_ptr<WorkspaceSessionController> self, WorkspaceLayout zoomed,
                     std::optional<WorkspaceRect> before) -> Task<void> {
        // A zoom that did not happen must not flip the next one the wrong way.
        if (!co_await self->commitLayout(std::move(zoomed)))
            self->zoomRestore = before;
    };
    spawn(services_.main.executor(), commit(shared_from_this(), std::move(zoomed), before));
}

void WorkspaceSessionController::adoptPanelResize()
{
    if (updatingFrame || busy || !panel_)
        return;
    const WorkspaceRect frame = panel_->frame();
    const WorkspaceSize minimum = minimumSceneSize(layout);
    layout.frame = {frame.origin, {std::max(frame.size.width, minimum.width), std::max(frame.size.height, minimum.height)}};
    updateSurface();
    requestLayout(false, std::nullopt);
}

} // namespace sorvan
