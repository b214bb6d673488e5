#include "session/views/WorkspaceSessionController.h"

#include "localisation/L10n.h"
#include "model/WorkspaceLayoutMetrics.h"
#include "platform/ScreenList.h"
#include "session/pipeline/WorkspaceDragDiagnostics.h"
#include "session/views/WorkspaceBackingView.h"
#include "session/views/WorkspacePanel.h"
#include "session/views/WorkspaceSessionMenus.h"
#include "session/views/WorkspaceSessionPassThrough.h"
#include "session/views/WorkspaceSurface.h"

#include <QAbstractButton>

#include <algorithm>

namespace sorvan {

void WorkspaceSessionController::updateSurface()
{
    if (!panels_.panel() || !panels_.surface())
        return;
    const double t0 = services_.clock->uptime();
    const std::shared_ptr<WorkspaceDragDiagnostics> trace = drags_.diagnostics();
    const auto record = [&](QStringView name, double since) {
        if (trace)
            trace->record(name, (services_.clock->uptime() - since) * 1000);
    };

    group_.setUpdatingFrame(true);
    if (panels_.panel()->frame() != layout_.frame)
        panels_.panel()->setFrame(layout_.frame);
    if (panels_.backdrop()) {
        // A plain fill: only a new size shows anything new, and Qt repaints a resized view itself.
        panels_.backdrop()->setFrame(layout_.frame);
    }
    record(u"surface_set_frames_ms", t0);
    group_.setUpdatingFrame(false);

    panels_.panel()->setMinimumFrameSize(WorkspaceSessionGroup::minimumSceneSize(layout_));

    // The surface draws in its own points: a move of the panel alone changes none of them,
    // and the window system moves the drawn panel as it is. Only a change of what it shows
    // asks for a layout pass of its controls or a paint.
    WorkspaceSurface& surface = *panels_.surface();
    WorkspaceLayout placed = layout_;
    placed.frame.origin = surface.geometry.frame.origin;
    const bool reshaped = !(placed == surface.geometry);
    surface.geometry = layout_;

    std::set<QUuid> occupied;
    for (const auto& [pane, window] : members_.attachments())
        occupied.insert(pane);
    const double t1 = services_.clock->uptime();
    std::map<QUuid, WorkspacePanePresentation> panes = panePresentations_.of(members_);
    for (const auto& [pane, title] : drags_.previewTitles())
        panes.insert_or_assign(pane, title);
    record(u"surface_presentations_ms", t1);

    const std::vector<platform::Screen> screens = services_.screens->screens();
    const double primaryHeight = screens.empty() ? 0 : screens.front().frame.height();
    std::map<QUuid, WorkspaceRect> nativeFrames;
    // A window a held button is moving shows where it is now, not where the pane put it.
    std::map<QUuid, WorkspaceRect> windowFrames = members_.actualBounds();
    for (const auto& [pane, r] : members_.heldBounds()) {
        if (windowFrames.contains(pane))
            windowFrames.insert_or_assign(pane, r);
    }
    for (const auto& [pane, r] : windowFrames) {
        nativeFrames.emplace(pane, WorkspaceRect(r.minX() - layout_.frame.minX(),
                                                 primaryHeight - r.maxY() - layout_.frame.minY(), r.width(),
                                                 r.height()));
    }
    const std::optional<QUuid> divider = drags_.activeDividerID();

    const bool shown = reshaped || occupied != surface.occupiedPaneIDs || panes != surface.panes
        || drags_.preview() != surface.preview;
    const WorkspaceCommandAvailability can = WorkspaceSessionMenus::commandAvailability(*this);
    const QString busyReason = can.busyReason ? L10n::text(*can.busyReason) : QString();
    const bool relaidOut =
        shown || selected_ != surface.selected || operation_.busy() != surface.busy || busyReason != surface.busyReason;
    // A pane showing its window's picture draws no hole: where the window is shows nowhere.
    const auto holes = [&surface](std::map<QUuid, WorkspaceRect> frames) {
        std::erase_if(frames, [&surface](const auto& entry) { return surface.snapshotImages.contains(entry.first); });
        return frames;
    };
    const bool redrawn = shown || holes(nativeFrames) != holes(surface.nativeFrames)
        || drags_.previewPane() != surface.previewPane || divider != surface.activeDivider;
    surface.occupiedPaneIDs = std::move(occupied);
    surface.panes = std::move(panes);
    surface.nativeFrames = std::move(nativeFrames);
    surface.selected = selected_;
    surface.busy = operation_.busy();
    surface.busyReason = busyReason;
    // The title bar's buttons: what cannot act now looks so and says why.
    const auto offer = [&busyReason](QAbstractButton* button, bool enabled) {
        if (!button)
            return;
        button->setEnabled(enabled);
        button->setToolTip(enabled ? QString() : busyReason);
    };
    offer(panels_.panel()->closeButton(), can.close);
    offer(panels_.panel()->miniaturizeButton(), can.minimize);
    offer(panels_.panel()->zoomButton(), can.change);
    surface.preview = drags_.preview();
    surface.previewPane = drags_.previewPane();
    surface.activeDivider = divider;

    if (relaidOut)
        surface.setNeedsLayout();
    if (redrawn)
        surface.setNeedsDisplay();
    if (reshaped)
        surface.resetCursorRects();
    WorkspaceSessionPassThrough::updateMousePassThrough(*this);
    record(u"surface_update_ms", t0);
}

void WorkspaceSessionController::updateDropPreview()
{
    drags_.clearPreview();
}

} // namespace sorvan
