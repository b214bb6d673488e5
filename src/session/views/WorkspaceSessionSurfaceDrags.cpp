/*
 * Takes the drag reports of the session's surface and routes them by what is dragged. The start of
 * a whole-Scene move goes to the snapshot flow when the Scene holds windows, and that flow also
 * gets the later reports while its drag lasts. Other drags run through the began, changed and
 * ended cases here, which share the drag start stored at began: without one, changed and ended do
 * nothing in their case. A pane drag only prepares a preview and commits it on release, while a
 * divider or an empty Scene changes the layout as the pointer moves.
 */
#include "session/views/WorkspaceSessionController.h"

#include "foundation/Log.h"
#include "foundation/LogCategories.h"
#include "model/WorkspaceOriginConstraint.h"
#include "session/pipeline/WorkspaceDragDiagnostics.h"
#include "session/pipeline/WorkspaceLiveMoveQueue.h"
#include "session/views/WorkspacePanel.h"
#include "session/views/WorkspaceSessionSnapshotDragFlow.h"
#include "session/views/WorkspaceSessionTasks.h"
#include "session/views/WorkspaceSurface.h"

#include <cmath>

namespace sorvan {

namespace {

// A pane drag shows its preview only once the pointer is this far from where it went down,
// so that a click on a pane never looks like a drop.
constexpr double paneDragThreshold = 6.0;

QString phaseText(WorkspaceDragPhase phase)
{
    switch (phase) {
    case WorkspaceDragPhase::began:
        return QStringLiteral("began");
    case WorkspaceDragPhase::changed:
        return QStringLiteral("changed");
    case WorkspaceDragPhase::ended:
        break;
    }
    return QStringLiteral("ended");
}

QString dragText(const WorkspaceDrag& drag)
{
    if (const auto* pane = std::get_if<WorkspaceDrag::Pane>(&drag.cases()))
        return QStringLiteral("pane(%1)").arg(pane->id.toString(QUuid::WithoutBraces));
    if (const auto* divider = std::get_if<WorkspaceDrag::Divider>(&drag.cases()))
        return QStringLiteral("divider(%1)").arg(divider->id.toString(QUuid::WithoutBraces));
    return QStringLiteral("move");
}

// Gives the pointer's travel since the press, or, with the Scene's origin as `b`, its place inside
// the Scene: (130, 90) over an origin of (100, 50) is (30, 40).
WorkspacePoint minus(const WorkspacePoint& a, const WorkspacePoint& b)
{
    return {a.x - b.x, a.y - b.y};
}

} // namespace

void WorkspaceSessionController::handleDrag(const WorkspaceDrag& drag, WorkspaceDragPhase phase,
                                            const WorkspacePoint& point, double timestamp)
{
    const bool isMove = std::holds_alternative<WorkspaceDrag::Move>(drag.cases());
    if (isMove) {
        // A Scene holding windows is dragged as a picture of itself; the windows follow once.
        if (drags_.snapshotDrag()) {
            // Checked ahead of the busy test below, so a snapshot drag under way keeps getting its
            // reports. The pointer held here keeps the drag alive through the call, even if the
            // session lets go of it meanwhile.
            const std::shared_ptr<WorkspaceSnapshotDrag> drag = drags_.snapshotDrag();
            WorkspaceSessionSnapshotDragFlow::movePanelWithDrag(*this, drag, phase, point);
            return;
        }
        // Only the start is taken here. Later reports of a refused start go on to the cases below.
        if (phase == WorkspaceDragPhase::began && !members_.empty()) {
            if (operation_.busy())
                return;
            // The drag brings the windows forward as it prepares; a refused one at once.
            WorkspaceSessionSnapshotDragFlow::beginSnapshotDrag(*this, point);
            if (!drags_.snapshotDrag())
                bringToFront();
            return;
        }
    }

    const Clock& clock = *services_.clock;
    const double handlingStart = clock.uptime();
    if (operation_.busy())
        return;

    // Stays empty for pane and divider drags, which leaves them out of the timing at the end.
    std::optional<WorkspaceDragEvent> event;
    if (isMove) {
        if (phase == WorkspaceDragPhase::began) {
            layoutQueue_.voidLiveMoves(*liveMoves());
            if (drags_.diagnostics())
                drags_.diagnostics()->close(WorkspaceDragCloseReason::nextDrag);
            drags_.setDiagnostics(WorkspaceDragDiagnostics::create(static_cast<std::int64_t>(members_.size()),
                                                                   services_.clock, services_.runLoopMode));
            // The surface gets the same trace as the session, so that both stop using the one just
            // closed.
            if (panels_.surface())
                panels_.surface()->dragDiagnostics = drags_.diagnostics();
        }
        if (drags_.diagnostics()) {
            event = drags_.diagnostics()->recordInputDelivery(timestamp, handlingStart);
            // Set before the ended case makes its last layout request, which carries this event.
            if (phase == WorkspaceDragPhase::ended)
                drags_.diagnostics()->inputEnded = true;
        }
    }

    logDebug(lcWorkspaceSession(), "drag phase=%1 mode=%2 point=(%3, %4)", phaseText(phase), dragText(drag), point.x,
             point.y);
    const WorkspacePoint layoutOrigin = layout_.frame.origin;

    switch (phase) {
    case WorkspaceDragPhase::began:
        abandonDragIn();
        drags_.setDragStart(WorkspaceSessionDrags::DragStart{point, layout_, drag});
        drags_.setDragDrop(std::nullopt);
        if (panels_.panel())
            panels_.panel()->setLevel(1);
        // Selected before the surface update and the raising below, since both read the selection.
        // A divider press keeps the earlier one.
        if (const auto* pane = std::get_if<WorkspaceDrag::Pane>(&drag.cases()))
            selected_ = pane->id;
        updateSurface();
        // A press on the panel brings its windows forward with it, the pressed pane's last.
        if (!members_.empty()) {
            presentation_.setRaisedLast(selected_);
            bringToFront();
        }
        break;
    case WorkspaceDragPhase::changed: {
        if (!drags_.dragStart())
            break;
        const WorkspaceSessionDrags::DragStart start = *drags_.dragStart();
        if (const auto* pane = std::get_if<WorkspaceDrag::Pane>(&drag.cases())) {
            const WorkspacePoint moved = minus(point, start.point);
            // The travel must exceed the threshold: (3, 5) is about 5.8 points and shows nothing,
            // (4, 5) is about 6.4 and does.
            if (std::hypot(moved.x, moved.y) <= paneDragThreshold)
                break;
            const std::optional<WorkspaceDrop> drop = start.layout.dropTarget(minus(point, layoutOrigin), pane->id);
            if (!drop) {
                drags_.setPreview(std::nullopt);
                drags_.setDragDrop(std::nullopt);
            } else {
                // Built from the layout at the press each time, so targets passed on the way leave
                // nothing behind in it.
                WorkspaceLayout candidate = start.layout;
                candidate.applyDrop(*drop, pane->id);
                // This also moves the candidate's origin, so the preview shows the frame that the
                // release commits. A candidate that is refused here leaves neither preview nor
                // drop, and releasing then changes nothing.
                if (constrainOrigin(candidate.frame, visibleFrame(candidate.frame))) {
                    drags_.setPreview(candidate);
                    drags_.setPreviewPane(pane->id);
                    drags_.setDragDrop(drop);
                } else {
                    drags_.setPreview(std::nullopt);
                    drags_.setDragDrop(std::nullopt);
                }
            }
        } else if (const auto* divider = std::get_if<WorkspaceDrag::Divider>(&drag.cases())) {
            // Unlike a pane drag, this edits the live layout, with the pointer in Scene
            // coordinates.
            layout_.dragDivider(divider->id, minus(point, layoutOrigin));
            requestLayout(false, std::nullopt);
        } else {
            const WorkspacePoint moved = minus(point, start.point);
            // Start plus whole travel, not a step from the last report, so a skipped report causes
            // no drift. With an origin of (100, 50), a press at (130, 90) and the pointer at (150,
            // 85), the origin becomes (120, 45).
            layout_.frame.origin = {start.layout.frame.origin.x + moved.x, start.layout.frame.origin.y + moved.y};
            requestLayout(true, event);
        }
        updateSurface();
        break;
    }
    case WorkspaceDragPhase::ended: {
        if (!drags_.dragStart())
            break;
        // Start, drop and preview are read out before the calls below clear the preview and the
        // stored start.
        const WorkspaceSessionDrags::DragStart start = *drags_.dragStart();
        const bool dropped = drags_.dragDrop().has_value();
        const std::optional<WorkspaceLayout> shown = drags_.preview();
        updateDropPreview();
        drags_.setDragStart(std::nullopt);
        if (std::holds_alternative<WorkspaceDrag::Pane>(start.mode.cases())) {
            if (dropped && shown) {
                // Begun before the surface update, which shows the busy state, and before the task
                // is spawned. The task holds the session until the commit has ended.
                operation_.begin();
                updateSurface();
                operation_.track(spawn(services_.main.executor(),
                                       WorkspaceSessionTasks::keepingAlive(shared_from_this(), commitLayout(*shown))));
            }
        } else {
            requestLayout(false, event);
        }
        updateSurface();
        break;
    }
    }

    // The cases leave by break, not return, so that this is reached. Uptime is in seconds: 0.004
    // is recorded as 4 ms.
    if (event && event->diagnostics) {
        WorkspaceDragDiagnostics& trace = *event->diagnostics;
        trace.record(u"input_handler_ms", (clock.uptime() - handlingStart) * 1000);
        trace.reportProgress();
    }
}

} // namespace sorvan
