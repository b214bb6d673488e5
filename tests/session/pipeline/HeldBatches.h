#pragma once

#include "foundation/Clock.h"
#include "foundation/Gate.h"
#include "session/pipeline/WorkspaceLiveMoveQueue.h"

#include <cstdint>
#include <exception>
#include <memory>
#include <stdexcept>
#include <vector>

namespace sorvan::test {

// The error a held batch is made to fail with.
struct BatchFailure : std::runtime_error {
    BatchFailure() : std::runtime_error("batch failed") {}
};

// A batch move whose every call waits at a gate of its own until the test releases it or
// makes it fail, so that a test decides when each move of the queue ends.
class HeldBatches {
public:
    struct Batch {
        std::vector<WorkspaceWindowMove> moves;
        QString traceID;
        std::int64_t sequence = 0;
        Gate gate;
        bool fails = false;
    };

    explicit HeldBatches(std::shared_ptr<const Clock> clock) : clock_(std::move(clock)) {}

    WorkspaceLiveMoveQueue::BatchMove move()
    {
        return [this](std::vector<WorkspaceWindowMove> moves, QString traceID, std::int64_t sequence) {
            auto batch = std::make_shared<Batch>();
            batch->moves = std::move(moves);
            batch->traceID = std::move(traceID);
            batch->sequence = sequence;
            started.push_back(batch);
            return perform(this, std::move(batch));
        };
    }

    void release(std::size_t index) { started.at(index)->gate.open(); }
    void fail(std::size_t index)
    {
        started.at(index)->fails = true;
        started.at(index)->gate.open();
    }

    // Every call, in the order the worker made them.
    std::vector<std::shared_ptr<Batch>> started;
    // Batches under way at the same time, at the most.
    int mostAtOnce = 0;

private:
    static Task<WorkspaceMoveObservation> perform(HeldBatches* self, std::shared_ptr<Batch> batch)
    {
        self->underWay_ += 1;
        self->mostAtOnce = std::max(self->mostAtOnce, self->underWay_);
        WorkspaceMoveObservation observation;
        observation.startedAt = self->clock_->uptime();
        co_await batch->gate.wait();
        self->underWay_ -= 1;
        if (batch->fails)
            throw BatchFailure();
        for (const auto& [window, origin] : batch->moves)
            observation.bounds[window] = WorkspaceRect(origin, {400, 300});
        observation.finishedAt = self->clock_->uptime();
        co_return observation;
    }

    std::shared_ptr<const Clock> clock_;
    int underWay_ = 0;
};

} // namespace sorvan::test
