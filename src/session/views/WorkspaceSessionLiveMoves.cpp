/*
 * Sends the window moves of a live drag through a queue and folds each answer back into the
 * session. The queue is built on first use and reaches the controller through a weak pointer. A
 * response of the current layout generation either stores the frames read back for its panes and
 * updates the surface or, when the batch failed, drops the drag and starts a restore task. Timings
 * are recorded only when the request's event carries a trace.
 */
#include "session/views/WorkspaceSessionController.h"

#include "foundation/Log.h"
#include "foundation/LogCategories.h"
#include "session/pipeline/WorkspaceDragDiagnostics.h"
#include "session/pipeline/WorkspaceLiveMoveQueue.h"
#include "session/views/WorkspaceSurface.h"

#include <QStringList>

namespace sorvan {

namespace {

// A delivery this long after its request was submitted is logged with its timings.
constexpr double slowAccessMilliseconds = 33.0;

} // namespace

const std::shared_ptr<WorkspaceLiveMoveQueue>& WorkspaceSessionController::liveMoves()
{
    if (!liveMoves_) {
        // The controller owns the queue, so a strong pointer in the queue's callback would form a
        // cycle and neither would be freed.
        const std::weak_ptr<WorkspaceSessionController> weak = weak_from_this();
        WorkspaceLiveMoveQueue::BatchMove move =
            services_.batchMove ? services_.batchMove : WorkspaceLiveMoveQueue::windowAccessMove(windowAccess_);
        liveMoves_ = WorkspaceLiveMoveQueue::create(services_.actors, services_.main, services_.clock, std::move(move),
                                                    [weak](WorkspaceLiveMoveResponse response) {
                                                        if (const auto self = weak.lock())
                                                            self->receiveLiveMoves(std::move(response));
                                                    });
    }
    return liveMoves_;
}

void WorkspaceSessionController::receiveLiveMoves(WorkspaceLiveMoveResponse response)
{
    const WorkspaceLiveMoveRequest& request = response.request;
    // Checked before success or failure is looked at, so a late failure from an earlier generation
    // cannot cancel the current drag either.
    if (request.generation != layoutQueue_.generation())
        return;
    const Clock& clock = *services_.clock;
    const double now = clock.uptime();
    const std::optional<WorkspaceDragEvent>& event = request.event;
    WorkspaceDragDiagnostics* trace = event ? event->diagnostics.get() : nullptr;
    if (trace) {
        trace->noteRunLoopMode(u"live-delivery");
        trace->producerCompleted = response.producerCompleted;
        trace->uiCoalesced = response.uiCoalesced;
        trace->record(u"ui_oldest_pending_ms", (now - response.uiWaitingSince) * 1000);
        trace->record(u"producer_queue_ms", (response.workerStartedAt - request.submittedAt) * 1000);
        trace->record(u"producer_oldest_pending_ms", (response.workerStartedAt - response.waitingSince) * 1000);
    }

    const WorkspaceMoveObservation* observation = response.observation();
    if (!observation) {
        // Live moves are voided and the drag state is cleared before the new operation begins; the
        // ticket is read after begin(), so the restore task carries that operation's ticket.
        layoutQueue_.voidLiveMoves(*liveMoves());
        layoutQueue_.clear();
        drags_.setDragStart(std::nullopt);
        if (panels_.surface())
            panels_.surface()->dragging.reset();
        operation_.begin();
        updateSurface();
        startLayoutTask(restoreAfterMoveFailure(response.failure(), event, operation_.ticket()));
        return;
    }

    if (trace) {
        const double actorQueue = (observation->startedAt - response.workerStartedAt) * 1000;
        const double mainResume = (now - observation->finishedAt) * 1000;
        trace->record(u"access_actor_queue_ms", actorQueue);
        trace->record(u"main_resume_ms", mainResume);
        trace->record(u"access_batch_ms", (observation->finishedAt - observation->startedAt) * 1000);
        if (!trace->isFinished()) {
            for (const WorkspaceMoveTiming& timing : observation->windows) {
                trace->record(u"window_resolve_ms", timing.resolveMilliseconds);
                trace->record(u"ax_position_error_pt", timing.positionError);
                trace->record(u"window_write_ms", timing.writeMilliseconds);
                trace->record(u"window_read_ms", timing.readMilliseconds);
            }
        }
        // Uptimes are in seconds: submitted at 2.000 and delivered at 2.040 gives 40 ms, past the
        // limit of 33, so it is logged; 30 ms is not. The span includes the waits before and after
        // the window access.
        if ((now - request.submittedAt) * 1000 >= slowAccessMilliseconds) {
            QStringList windows;
            for (const WorkspaceMoveTiming& timing : observation->windows)
                windows.append(timingSummary(timing));
            logNotice(lcWorkspaceSession(),
                      "drag-timing slow-access trace=%1 seq=%2 actor_queue_ms=%3 main_resume_ms=%4 windows=[%5]",
                      trace->id(), event->sequence, actorQueue, mainResume, windows.join(QStringLiteral(" | ")));
        }
    }

    for (const auto& [pane, window] : request.entries) {
        // A requested window without a frame in the observation loses its pane's stored frame, so
        // that no stale position passes for the current one.
        if (const auto bounds = observation->bounds.find(window); bounds != observation->bounds.end())
            members_.setActualBounds(pane, bounds->second);
        else
            members_.forgetActualBounds(pane);
    }
    updateSurface();

    if (trace) {
        // The clock is read again because `now` was taken on entry; this figure includes
        // updateSurface().
        trace->record(u"event_to_surface_return_ms", (clock.uptime() - event->timestamp) * 1000);
        ++trace->completed;
        trace->reportProgress();
    }
}

} // namespace sorvan
