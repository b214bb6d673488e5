/*
 * Performs window moves off the main thread with one slot for a waiting request and one for an
 * undelivered result, so that fast input replaces older work and does not pile up. submit fills
 * the first slot and starts a worker if none runs; the worker performs the move without the lock,
 * and publish fills the second slot, which drainDelivery empties on the main executor. lock_
 * guards the slots, counters and flags. Requests must carry the generation last given to reset,
 * since others are refused and results of others dropped.
 */
#include "session/pipeline/WorkspaceLiveMoveQueue.h"

#include "system/windows/WorkspaceWindowAccess.h"

#include <asio/post.hpp>
#include <asio/strand.hpp>

#include <exception>
#include <utility>
#include <variant>

namespace sorvan {

WorkspaceLiveMoveQueue::WorkspaceLiveMoveQueue(const Executor& actors, MainExecutor main,
                                               std::shared_ptr<const Clock> clock, BatchMove move, Receive receive)
    // A strand of its own, since spawned tasks need a serial executor whatever the actors'
    // executor is.
    : workerExecutor_(asio::make_strand(actors)), main_(std::move(main)), clock_(std::move(clock)),
      move_(std::move(move)), receive_(std::move(receive))
{
}

std::shared_ptr<WorkspaceLiveMoveQueue> WorkspaceLiveMoveQueue::create(const Executor& actors, MainExecutor main,
                                                                       std::shared_ptr<const Clock> clock,
                                                                       BatchMove move, Receive receive)
{
    return std::shared_ptr<WorkspaceLiveMoveQueue>(
        new WorkspaceLiveMoveQueue(actors, std::move(main), std::move(clock), std::move(move), std::move(receive)));
}

// The returned function owns a share of access, so the queue keeps it alive; each batch runs
// inside isolated.
WorkspaceLiveMoveQueue::BatchMove WorkspaceLiveMoveQueue::windowAccessMove(std::shared_ptr<WorkspaceWindowAccess> access)
{
    return [access = std::move(access)](std::vector<WorkspaceWindowMove> moves, QString traceID,
                                        std::int64_t sequence) -> Task<WorkspaceMoveObservation> {
        return access->isolated([moves = std::move(moves), traceID = std::move(traceID),
                                 sequence](WorkspaceWindowAccess& windows) {
            return windows.moveWindows(moves, traceID, sequence);
        });
    };
}

// True only if a waiting request was replaced. False covers both a refused request and one
// accepted into an empty slot.
bool WorkspaceLiveMoveQueue::submit(WorkspaceLiveMoveRequest request)
{
    std::optional<Pending> replaced;
    {
        const std::lock_guard guard(lock_);
        if (request.generation != generation_ || failed_)
            return false;
        // A replacement inherits the first wait: requests submitted at 10.00, 10.01 and 10.02
        // before the worker takes one leave the last waiting since 10.00.
        const double waitingSince = pending_ ? pending_->waitingSince : request.submittedAt;
        replaced = std::exchange(pending_, Pending{std::move(request), waitingSince});
        // takePending clears worker_ under the same lock when it finds nothing, so a request
        // cannot fall between a worker's last look and its end.
        if (!worker_)
            worker_ = spawn(workerExecutor_, runWorker(shared_from_this()));
    }
    // The replaced request is dropped unperformed, outside the lock.
    return replaced.has_value();
}

void WorkspaceLiveMoveQueue::reset(std::uint64_t generation)
{
    // Declared before the guard and so destroyed after it: what the dropped values own is released
    // once the lock is free.
    std::optional<Pending> droppedRequest;
    std::optional<WorkspaceLiveMoveResponse> droppedResult;
    const std::lock_guard guard(lock_);
    generation_ = generation;
    droppedRequest = std::exchange(pending_, std::nullopt);
    droppedResult = std::exchange(delivery_, std::nullopt);
    failed_ = false;
    producerCompleted_ = 0;
    uiCoalesced_ = 0;
    // The worker and a posted delivery go on: the move in flight is dropped by publish, and
    // the delivery finds the slot empty or holding a result of the new generation.
}

std::optional<TaskHandle<void>> WorkspaceLiveMoveQueue::worker() const
{
    const std::lock_guard guard(lock_);
    return worker_;
}

// Taking self by value keeps the queue alive in the coroutine's frame until the worker ends.
Task<void> WorkspaceLiveMoveQueue::runWorker(std::shared_ptr<WorkspaceLiveMoveQueue> self)
{
    // A task may begin at once where it is started, inside submit, which holds the lock.
    co_await yieldNow();
    for (;;) {
        std::optional<Pending> taken = self->takePending();
        if (!taken)
            co_return;
        const double workerStartedAt = self->clock_->uptime();
        const std::int64_t sequence = taken->request.event ? taken->request.event->sequence : 0;
        std::variant<WorkspaceMoveObservation, std::exception_ptr> result;
        // A failed move becomes a response like a successful one. If the exception escaped, the
        // worker would end with worker_ still set, and submit would start no other.
        try {
            result = co_await self->move_(taken->request.moves, taken->request.traceID, sequence);
        } catch (...) {
            result = std::current_exception();
        }
        WorkspaceLiveMoveResponse response;
        response.request = std::move(taken->request);
        response.waitingSince = taken->waitingSince;
        response.workerStartedAt = workerStartedAt;
        response.result = std::move(result);
        response.uiWaitingSince = self->clock_->uptime();
        self->publish(std::move(response));
    }
}

std::optional<WorkspaceLiveMoveQueue::Pending> WorkspaceLiveMoveQueue::takePending()
{
    const std::lock_guard guard(lock_);
    if (!pending_) {
        worker_.reset();
        return std::nullopt;
    }
    return std::exchange(pending_, std::nullopt);
}

void WorkspaceLiveMoveQueue::publish(WorkspaceLiveMoveResponse response)
{
    std::optional<Pending> droppedRequest;
    std::optional<WorkspaceLiveMoveResponse> replaced;
    bool schedule = false;
    {
        const std::lock_guard guard(lock_);
        // The session started another generation while the move ran.
        if (response.request.generation != generation_)
            return;
        if (response.failure()) {
            // From here submit refuses requests until reset. The waiting one is dropped as well,
            // so the worker finds nothing and ends.
            failed_ = true;
            droppedRequest = std::exchange(pending_, std::nullopt);
        }
        producerCompleted_ += 1;
        if (delivery_) {
            // Three results before the main executor gets to run are delivered as one, with
            // producerCompleted 3 and uiCoalesced 2 if counted from a reset.
            uiCoalesced_ += 1;
            response.uiWaitingSince = delivery_->uiWaitingSince;
        }
        response.producerCompleted = producerCompleted_;
        response.uiCoalesced = uiCoalesced_;
        replaced = std::exchange(delivery_, std::move(response));
        // Only the change from false to true posts, so at most one drain is queued however many
        // results arrive.
        schedule = !std::exchange(deliveryScheduled_, true);
    }
    if (schedule)
        asio::post(main_.executor(), [self = shared_from_this()] { self->drainDelivery(); });
}

void WorkspaceLiveMoveQueue::drainDelivery()
{
    std::optional<WorkspaceLiveMoveResponse> taken;
    {
        const std::lock_guard guard(lock_);
        // The result is taken and the flag cleared under one lock, so a later publish posts a new
        // drain. The receiver runs after the lock is released and can call submit or reset.
        taken = std::exchange(delivery_, std::nullopt);
        deliveryScheduled_ = false;
    }
    if (taken && receive_)
        receive_(std::move(*taken));
}

} // namespace sorvan
