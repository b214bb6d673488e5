#include "session/views/WorkspaceSessionController.h"

#include "foundation/CancellationError.h"
#include "foundation/Log.h"
#include "foundation/LogCategories.h"
#include "localisation/L10n.h"
#include "localisation/SeparatedList.h"
#include "localisation/StringInterpolation.h"
#include "model/WorkspaceOriginConstraint.h"
#include "session/pipeline/WorkspaceDragSnapshotCapture.h"
#include "session/pipeline/WorkspaceSnapshotDrag.h"
#include "session/views/WorkspaceSessionErrorText.h"
#include "session/views/WorkspaceSessionSnapshotDragFlow.h"
#include "session/views/WorkspaceSessionTasks.h"
#include "system/windows/WorkspaceWindowAccess.h"

#include <QStringList>

namespace sorvan {

namespace {

using WorkspaceSessionTasks::keepingAlive;

// The batch's and the restore moves' sequence numbers in the move diagnostics.
constexpr std::int64_t placementSequence = 1;
constexpr std::int64_t restoreSequence = -1;

// The frames the window server reports once the windows are back, by pane.
Task<std::map<QUuid, WorkspaceRect>> waitForRestoredPositions(std::shared_ptr<WorkspaceDragSnapshotCapture> capture,
                                                              std::vector<WorkspaceCapturedWindow> windows,
                                                              std::map<QUuid, WorkspaceRect> targets,
                                                              std::shared_ptr<WorkspaceSnapshotDrag> drag)
{
    co_return co_await capture->waitUntilSettled(std::move(windows), std::move(targets),
                                                 drag->trace + QStringLiteral("-restore"));
}

// Moves every window to its pane in one batch and waits until they are there; on a failure
// or a cancellation every window goes back to where it was photographed.
Task<void> placeSnapshotDrag(WorkspaceSessionController& session, std::shared_ptr<WorkspaceSnapshotDrag> drag,
                             std::vector<WorkspaceCapturedWindow> windows,
                             [[maybe_unused]] std::vector<WorkspaceCapturedBackground> backgrounds,
                             std::map<QUuid, WorkspaceRect> targets, WorkspaceLayout placement)
{
    const std::shared_ptr<WorkspaceDragSnapshotCapture> capture = session.drags().snapshotCapture();
    const auto finish = [&session, &drag] {
        if (!session.drags().isCurrentSnapshot(drag))
            return;
        session.endSnapshotDrag(drag);
        session.drags().setSnapshotPlacementTask(std::nullopt);
    };

    const bool cancelledBeforeBatch = co_await isCancelled();
    if (cancelledBeforeBatch) {
        // Nothing has moved.
        session.layout() = drag->start;
        sorvan::logError(lcWorkspaceSession(), "snapshot-drag cancelled-or-failed trace=%1 details=%2", drag->trace,
                         QString());
        finish();
        co_return;
    }

    std::exception_ptr failure;
    try {
        std::vector<WorkspaceWindowAccess::WindowMove> moves;
        for (const WorkspaceCapturedWindow& window : windows)
            moves.emplace_back(window.target.id, targets.at(window.target.pane).origin);
        auto batch = [moves = std::move(moves), trace = drag->trace](WorkspaceWindowAccess& access) {
            return access.moveWindows(moves, trace, placementSequence);
        };
        co_await session.windowAccess()->isolated(std::move(batch));
        const std::map<QUuid, WorkspaceRect> settled = co_await capture->waitUntilSettled(windows, targets, drag->trace);
        co_await checkCancellation();
        for (const auto& [pane, frame] : settled)
            session.members().setActualBounds(pane, frame);
        session.appliedLayout() = placement;
        session.setStatus(QString(), false);
        finish();
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }

    // Every window back where it was photographed, one at a time, whatever fails on the way.
    // The status line's words, and the same failures in their log form, with their traces.
    QStringList details;
    QStringList loggedDetails;
    if (!isCancellation(failure)) {
        details.append(WorkspaceSessionErrorText::description(failure));
        loggedDetails.append(WorkspaceSessionErrorText::logged(failure));
    }
    for (const WorkspaceCapturedWindow& window : windows) {
        std::exception_ptr restoreFailure;
        try {
            auto restore = [id = window.target.id, origin = window.target.bounds.origin,
                            trace = drag->trace](WorkspaceWindowAccess& access) {
                access.moveWindows({{id, origin}}, trace, restoreSequence);
                return access.frame(id, access.resolveElement(id));
            };
            const WorkspaceRect frame = co_await session.windowAccess()->isolated(std::move(restore));
            session.members().setActualBounds(window.target.pane, frame);
        } catch (...) {
            restoreFailure = std::current_exception();
        }
        if (restoreFailure) {
            const QString restoreFailed = L10n::text(L10n::message("恢复窗口失败："));
            details.append(restoreFailed + WorkspaceSessionErrorText::description(restoreFailure));
            loggedDetails.append(restoreFailed + WorkspaceSessionErrorText::logged(restoreFailure));
        }
    }

    std::map<QUuid, WorkspaceRect> restoreTargets;
    for (const WorkspaceCapturedWindow& window : windows)
        restoreTargets.insert_or_assign(window.target.pane, window.target.bounds);
    std::exception_ptr verifyFailure;
    try {
        // A task of its own, awaited through a cancellation: a cancelled placement still
        // verifies where the windows went back to.
        const TaskHandle<std::map<QUuid, WorkspaceRect>> verifying =
            spawn(session.services().main.executor(), waitForRestoredPositions(capture, windows, restoreTargets, drag));
        const std::map<QUuid, WorkspaceRect> restored = co_await WorkspaceSessionTasks::valueDespiteCancellation(verifying);
        for (const auto& [pane, frame] : restored)
            session.members().setActualBounds(pane, frame);
    } catch (...) {
        verifyFailure = std::current_exception();
    }
    if (verifyFailure) {
        const QString verifyFailed = L10n::text(L10n::message("核验恢复位置失败："));
        details.append(verifyFailed + WorkspaceSessionErrorText::description(verifyFailure));
        loggedDetails.append(verifyFailed + WorkspaceSessionErrorText::logged(verifyFailure));
    }

    session.layout() = drag->start;
    // The status joins the details as its language does; the log line keeps English punctuation.
    if (!details.isEmpty())
        session.setStatus(L10n::clauses(details), true);
    sorvan::logError(lcWorkspaceSession(), "snapshot-drag cancelled-or-failed trace=%1 details=%2", drag->trace,
                     loggedDetails.join(QStringLiteral("; ")));
    finish();
}

} // namespace

// Fixes where the Scene lands (inside its screen's visible frame when it fits) and starts
// the placement.
void WorkspaceSessionSnapshotDragFlow::releaseSnapshotDrag(WorkspaceSessionController& session,
                                                           const std::shared_ptr<WorkspaceSnapshotDrag>& drag)
{
    if (!drag || !session.drags().isCurrentSnapshot(drag) || drag->phase != WorkspaceSnapshotDrag::Phase::dragging
        || !drag->images)
        return;
    drag->phase = WorkspaceSnapshotDrag::Phase::placing;

    // Inside the visible frame of the screen holding most of the Scene, when it fits there; a
    // larger Scene lands where it was dropped.
    WorkspaceLayout placement = drag->destination;
    constrainOrigin(placement.frame, session.visibleFrame(placement.frame));
    // The panel and the backdrop take their final frames before any window moves.
    session.layout() = placement;
    session.updateSurface();

    // Only origins are written: each window keeps the size it was photographed with, and is
    // awaited at that size. A window that an application keeps larger than its pane (a
    // minimum size, sizing in steps) could never reach the pane's own size, and every drag
    // of such a Scene would fail.
    std::map<QUuid, WorkspaceRect> targets;
    for (const WorkspaceCapturedWindow& window : drag->images->windows) {
        const std::optional<WorkspaceRect> pane = session.accessibilityFrame(window.target.pane, placement);
        const WorkspacePoint origin = pane ? pane->origin : window.target.bounds.origin;
        targets.insert_or_assign(window.target.pane, WorkspaceRect(origin, window.target.bounds.size));
    }

    logNotice(lcWorkspaceSession(), "snapshot-drag released trace=%1; issuing one native position batch", drag->trace);
    session.drags().setSnapshotPlacementTask(
        spawn(session.services().main.executor(),
              keepingAlive(session.shared_from_this(),
                           placeSnapshotDrag(session, drag, drag->images->windows, drag->images->backgrounds,
                                             std::move(targets), std::move(placement)))));
}

} // namespace sorvan
