#include "session/views/WorkspaceSessionController.h"

#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "session/pipeline/WorkspaceDragDiagnostics.h"
#include "session/pipeline/WorkspaceLiveMoveQueue.h"
#include "session/views/WorkspaceSessionErrorText.h"
#include "session/views/WorkspaceSessionTasks.h"
#include "system/windows/records/WorkspaceControlError.h"

#include <vector>

namespace sorvan {

namespace {

using WorkspaceSessionTasks::waitForEnd;

WorkspaceDragDiagnostics* traceOf(const std::optional<WorkspaceDragEvent>& event)
{
    return event ? event->diagnostics.get() : nullptr;
}

// The windows' new origins for `layout` to the live move queue; sizes stay.
void submitLiveMoves(WorkspaceSessionController& session, const WorkspaceLayout& target,
                     std::optional<WorkspaceDragEvent> event)
{
    WorkspaceLiveMoveRequest request;
    request.generation = session.layoutQueue().generation();
    for (const QUuid& pane : target.root ? target.root->paneIDs() : std::vector<QUuid>{}) {
        const auto attached = session.members().attachments().find(pane);
        if (attached == session.members().attachments().end() || session.members().isSuspended(pane))
            continue;
        const std::optional<WorkspaceRect> frame = session.accessibilityFrame(pane, target);
        if (!frame)
            continue;
        request.entries.emplace_back(pane, attached->second.id);
        request.moves.emplace_back(attached->second.id, frame->origin);
    }
    WorkspaceDragDiagnostics* trace = traceOf(event);
    if (trace)
        request.traceID = trace->id();
    request.event = std::move(event);
    request.submittedAt = session.services().clock->uptime();
    if (session.liveMoves()->submit(std::move(request)) && trace)
        ++trace->coalesced;
}

// The trace's bookkeeping after a full pass that began at `passStart` (uptime).
void recordLayoutPass(WorkspaceSessionController& session, const std::optional<WorkspaceDragEvent>& event,
                      double passStart)
{
    WorkspaceDragDiagnostics* trace = traceOf(event);
    if (!trace)
        return;
    const double now = session.services().clock->uptime();
    trace->record(u"layout_pass_ms", (now - passStart) * 1000);
    trace->record(u"event_to_surface_return_ms", (now - event->timestamp) * 1000);
    ++trace->completed;
    if (trace->inputEnded && !session.layoutQueue().pendingLayout()) {
        trace->close(WorkspaceDragCloseReason::settled);
        return;
    }
    trace->reportProgress();
}

// The layout task: takes the newest pending layout until none is left, as a live
// translation when it only moved, else as a full pass.
Task<void> runLayoutTask(WorkspaceSessionController& session)
{
    const Clock& clock = *session.services().clock;
    while (std::optional<WorkspaceSessionLayoutQueue::Request> taken = session.layoutQueue().take()) {
        const WorkspaceLayout requested = std::move(taken->layout);
        const bool live = taken->liveTranslation;
        const std::optional<WorkspaceDragEvent> event = std::move(taken->event);
        if (live && session.appliedLayout() && requested.hasSameShape(*session.appliedLayout())) {
            submitLiveMoves(session, requested, event);
            continue;
        }

        const double passStart = clock.uptime();
        WorkspaceDragDiagnostics* trace = traceOf(event);
        if (trace) {
            trace->noteRunLoopMode(u"full-layout");
            trace->record(u"layout_queue_ms", (passStart - event->queuedAt) * 1000);
        }
        const std::shared_ptr<WorkspaceLiveMoveQueue> queue = session.liveMoves();
        session.layoutQueue().voidLiveMoves(*queue);
        // A batch of an older generation still writing positions would undo the pass.
        if (const std::optional<TaskHandle<void>> worker = queue->worker())
            co_await waitForEnd(*worker);

        const double applyStart = clock.uptime();
        std::optional<WorkspaceLayout> result;
        std::exception_ptr failure;
        try {
            result = co_await session.applyLayout(requested, std::nullopt);
        } catch (...) {
            failure = std::current_exception();
        }
        if (trace)
            trace->record(u"full_layout_ms", (clock.uptime() - applyStart) * 1000);
        if (result) {
            session.appliedLayout() = *result;
            if (session.layout() == requested) {
                session.layout() = *result;
            } else {
                // The user kept dragging: keep the newer layout, with what the windows taught.
                session.layout().raiseMinimumWindowSizes(result->minimumWindowSizes);
                session.layoutQueue().requeue(session.layout());
            }
        } else {
            session.layoutQueue().dropLayout();
            if (session.appliedLayout())
                session.layout() = *session.appliedLayout();
            session.logError(failure);
        }
        session.updateSurface();
        recordLayoutPass(session, event, passStart);
    }
    if (!session.drags().dragStart())
        session.logLayout(QStringLiteral("settled"));
}

} // namespace

void WorkspaceSessionController::requestLayout(bool liveTranslation, std::optional<WorkspaceDragEvent> event)
{
    if (operation_.busy())
        return;
    if (liveTranslation && !operation_.layoutTask() && appliedLayout_ && layout_.hasSameShape(*appliedLayout_)) {
        submitLiveMoves(*this, layout_, std::move(event));
        return;
    }
    if (!liveTranslation) {
        // The windows get a full pass: moves already submitted or in flight are stale.
        layoutQueue_.voidLiveMoves(*liveMoves());
    }
    layoutQueue_.request(layout_, liveTranslation, std::move(event), services_.clock->uptime());
    if (!operation_.layoutTask())
        startLayoutTask(runLayoutTask(*this));
}

void WorkspaceSessionController::startLayoutTask(Task<void> body)
{
    operation_.startLayoutTask(shared_from_this(), std::move(body));
}

// After a failed live move: the windows back to the applied layout, the session given back
// unless a close took it over since `ticket`.
Task<void> WorkspaceSessionController::restoreAfterMoveFailure(std::exception_ptr error,
                                                               std::optional<WorkspaceDragEvent> event,
                                                               std::uint64_t ticket)
{
    if (const std::optional<TaskHandle<void>> worker = liveMoves()->worker())
        co_await waitForEnd(*worker);
    if (!appliedLayout_) {
        logError(error);
    } else {
        std::optional<WorkspaceLayout> restored;
        std::exception_ptr restoreFailure;
        try {
            restored = co_await applyLayout(*appliedLayout_, std::nullopt);
        } catch (...) {
            restoreFailure = std::current_exception();
        }
        if (restored) {
            layout_ = *restored;
            logError(error);
        } else {
            // The windows went back near the applied layout: the panel follows them there
            // rather than staying where the drag left it.
            layout_ = *appliedLayout_;
            const WorkspaceControlError failure(
                L10n::text(L10n::message("移动失败后恢复")),
                WorkspaceApplication{services_.bundleIdentifier, QStringLiteral("Sorvan")}, std::nullopt,
                L10n::text(L10n::message("原始错误：", WorkspaceSessionErrorText::description(error), "；恢复错误：",
                                         WorkspaceSessionErrorText::description(restoreFailure))));
            logError(std::make_exception_ptr(failure));
        }
    }
    // A close that took the session over meanwhile keeps `busy`.
    operation_.finish(ticket);
    updateSurface();
    if (WorkspaceDragDiagnostics* trace = traceOf(event))
        trace->close(WorkspaceDragCloseReason::moveFailed);
}

} // namespace sorvan
