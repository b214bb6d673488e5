/*
 * Holds at most one waiting layout: request() overwrites it and take() empties it, so a slow pass
 * skips the layouts in between. The layout alone decides whether something waits; the live flag
 * and drag event only travel with it.
 */
#include "session/views/WorkspaceSessionLayoutQueue.h"

#include "session/pipeline/WorkspaceDragDiagnostics.h"
#include "session/pipeline/WorkspaceLiveMoveQueue.h"

#include <utility>

namespace sorvan {

void WorkspaceSessionLayoutQueue::voidLiveMoves(WorkspaceLiveMoveQueue& moves)
{
    // Raised before the reset, so the queue is handed the new number: from 4, it gets 5.
    ++generation_;
    moves.reset(generation_);
}

void WorkspaceSessionLayoutQueue::request(WorkspaceLayout layout, bool liveTranslation,
                                          std::optional<WorkspaceDragEvent> event, double now)
{
    // Must run before the old event is overwritten below. An event left behind by dropLayout() has
    // no layout and isn't counted.
    if (pendingLayout_ && pendingDragEvent_ && pendingDragEvent_->diagnostics)
        ++pendingDragEvent_->diagnostics->coalesced;
    pendingLayout_ = std::move(layout);
    pendingLiveTranslation_ = liveTranslation;
    pendingDragEvent_ = std::move(event);
    if (pendingDragEvent_)
        pendingDragEvent_->queuedAt = now;
}

std::optional<WorkspaceSessionLayoutQueue::Request> WorkspaceSessionLayoutQueue::take()
{
    if (!pendingLayout_)
        return std::nullopt;
    // A moved-from optional still holds a value, so a plain move would make the task's loop take
    // again. The live flag stays for requeue(), which brings only a layout.
    Request taken{*std::exchange(pendingLayout_, std::nullopt), pendingLiveTranslation_,
                  std::exchange(pendingDragEvent_, std::nullopt)};
    return taken;
}

void WorkspaceSessionLayoutQueue::clear()
{
    pendingLayout_.reset();
    pendingDragEvent_.reset();
}

void WorkspaceSessionLayoutQueue::drain()
{
    pendingLayout_.reset();
    pendingLiveTranslation_ = false;
    if (pendingDragEvent_) {
        // The reference points into the event, so the trace closes before the reset.
        if (const std::shared_ptr<WorkspaceDragDiagnostics>& trace = pendingDragEvent_->diagnostics)
            trace->close(WorkspaceDragCloseReason::drained);
        pendingDragEvent_.reset();
    }
}

} // namespace sorvan
