#pragma once

#include "model/WorkspaceLayout.h"
#include "session/pipeline/WorkspaceDragEvent.h"

#include <cstdint>
#include <optional>

namespace sorvan {

class WorkspaceLiveMoveQueue;

// The layout of one live session waiting for its layout task, and the live moves' generation.
//
// Keeps two rules: the newest request replaces one still waiting (counted as coalesced in the
// trace of the drag that asked for it), and voiding the live moves moves the generation on, so
// that a result of an older generation changes nothing.
class WorkspaceSessionLayoutQueue {
public:
    // A request the layout task takes: the layout, whether it only moved (its windows can follow
    // by their origins alone), and the drag event that asked for it.
    struct Request {
        WorkspaceLayout layout;
        bool liveTranslation = false;
        std::optional<WorkspaceDragEvent> event;
    };

    // The live moves' generation now: a move of an older one is stale.
    std::uint64_t generation() const { return generation_; }
    void setGeneration(std::uint64_t generation) { generation_ = generation; }
    // Moves already submitted or in flight are stale from now on.
    void voidLiveMoves(WorkspaceLiveMoveQueue& moves);

    // Records `layout` for the layout task, replacing what waits; `now` (clock uptime) is when
    // the drag's event was queued.
    void request(WorkspaceLayout layout, bool liveTranslation, std::optional<WorkspaceDragEvent> event, double now);
    // The request waiting, which no longer waits; none when none does.
    std::optional<Request> take();
    // The user kept dragging: the layout waits again, as the last request had it.
    void requeue(WorkspaceLayout layout) { pendingLayout_ = std::move(layout); }
    // The waiting layout goes; a drag event waiting with it stays until the next request.
    void dropLayout() { pendingLayout_.reset(); }
    // Nothing waits any more; a drag's trace is left to its owner.
    void clear();
    // Nothing waits any more, and a waiting drag's trace ends as drained.
    void drain();

    const std::optional<WorkspaceLayout>& pendingLayout() const { return pendingLayout_; }
    const std::optional<WorkspaceDragEvent>& pendingDragEvent() const { return pendingDragEvent_; }
    void setPendingLayout(std::optional<WorkspaceLayout> layout) { pendingLayout_ = std::move(layout); }
    void setPendingDragEvent(std::optional<WorkspaceDragEvent> event) { pendingDragEvent_ = std::move(event); }

private:
    std::uint64_t generation_ = 0;
    std::optional<WorkspaceLayout> pendingLayout_;
    bool pendingLiveTranslation_ = false;
    std::optional<WorkspaceDragEvent> pendingDragEvent_;
};

} // namespace sorvan
