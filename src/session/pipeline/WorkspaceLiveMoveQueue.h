#pragma once

#include "foundation/Clock.h"
#include "foundation/MainExecutor.h"
#include "foundation/Task.h"
#include "foundation/TaskHandle.h"
#include "session/pipeline/WorkspaceLiveMoveRequest.h"
#include "session/pipeline/WorkspaceLiveMoveResponse.h"
#include "system/windows/records/WorkspaceMoveObservation.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace sorvan {

class WorkspaceWindowAccess;

// Takes the live window moves of a drag off the main thread. The session submits batches on
// the main thread; one worker task on the actors' executor performs them one after another
// through the batch move it was given; each result comes back to the main thread through a
// job posted on the main executor, which Qt runs inside a drag's tracking too.
//
// At most one request waits for the worker and at most one result for the main thread: a
// newer one replaces the waiting one, so the windows go to the latest positions and the main
// thread handles only the latest outcome. Only work of the current generation is accepted
// and passed on; a failed move refuses every request until the next reset.
//
// The lock guards the fields below it and is held only while they are read or written, never
// across a move, the posting or the receive callback, so the main thread never waits for a
// window. Callers never hold it: submit and reset take it themselves. The worker and a
// posted delivery hold the queue strongly; the receive callback holds its owner weakly.
class WorkspaceLiveMoveQueue : public std::enable_shared_from_this<WorkspaceLiveMoveQueue> {
public:
    // Moves a batch (on the window-control actor in the program) with the trace's identifier
    // and the event's sequence for its log lines; returns what it read back or throws.
    using BatchMove = std::function<Task<WorkspaceMoveObservation>(std::vector<WorkspaceWindowMove> moves,
                                                                   QString traceID, std::int64_t sequence)>;
    // Runs on the main thread, once per delivered result.
    using Receive = std::function<void(WorkspaceLiveMoveResponse response)>;

    // actors: the executor the worker runs on (never the main thread's in the program);
    // clock: the uptime of every time the queue notes.
    static std::shared_ptr<WorkspaceLiveMoveQueue> create(const Executor& actors, MainExecutor main,
                                                          std::shared_ptr<const Clock> clock, BatchMove move,
                                                          Receive receive);

    // The batch move of window control: WorkspaceWindowAccess::moveWindows on its actor.
    static BatchMove windowAccessMove(std::shared_ptr<WorkspaceWindowAccess> access);

    WorkspaceLiveMoveQueue(const WorkspaceLiveMoveQueue&) = delete;
    WorkspaceLiveMoveQueue& operator=(const WorkspaceLiveMoveQueue&) = delete;

    // Main thread. Refuses (false) a request of another generation, or any while a move of
    // this generation has failed. Otherwise stores it in the slot, replacing a waiting one
    // (true: the caller counts it as coalesced on the trace) and keeping the time since which
    // the slot has been occupied, and starts the worker when none runs.
    bool submit(WorkspaceLiveMoveRequest request);
    // Main thread. Starts a generation: drops the waiting request and the undelivered result,
    // clears the failure and both counters. A move in flight finishes; its result is dropped.
    void reset(std::uint64_t generation);
    // The running worker, to wait for the moves in flight to end; none when none runs. The
    // queue never cancels it.
    std::optional<TaskHandle<void>> worker() const;

private:
    struct Pending {
        WorkspaceLiveMoveRequest request;
        double waitingSince = 0;
    };

    WorkspaceLiveMoveQueue(const Executor& actors, MainExecutor main, std::shared_ptr<const Clock> clock, BatchMove move,
                           Receive receive);

    static Task<void> runWorker(std::shared_ptr<WorkspaceLiveMoveQueue> self);
    // The waiting request, emptying the slot; none ends the worker, cleared under the same
    // lock submit tests it with, so a later request finds a worker that takes it or none.
    std::optional<Pending> takePending();
    // Stores a result of the current generation for the main thread and posts a delivery
    // unless one is on its way.
    void publish(WorkspaceLiveMoveResponse response);
    // The posted delivery: hands the waiting result, if a reset left one, to receive.
    void drainDelivery();

    const Executor workerExecutor_;
    const MainExecutor main_;
    const std::shared_ptr<const Clock> clock_;
    const BatchMove move_;
    const Receive receive_;

    mutable std::mutex lock_;
    std::uint64_t generation_ = 0;
    std::optional<Pending> pending_;
    std::optional<TaskHandle<void>> worker_;
    bool failed_ = false;
    std::optional<WorkspaceLiveMoveResponse> delivery_;
    bool deliveryScheduled_ = false;
    std::int64_t producerCompleted_ = 0;
    std::int64_t uiCoalesced_ = 0;
};

} // namespace sorvan
