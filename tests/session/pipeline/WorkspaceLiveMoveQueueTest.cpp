#include "HeldBatches.h"

#include "foundation/VirtualLoop.h"

#include <asio/io_context.hpp>
#include <gtest/gtest.h>

#include <chrono>

namespace sorvan::test {
namespace {

using std::chrono::milliseconds;

WorkspaceWindowID window(std::int32_t token)
{
    return WorkspaceWindowID{WorkspaceApplication{QStringLiteral("com.example.notes"), QStringLiteral("Notes")}, 412,
                             token, std::nullopt};
}

// The queue's worker on a virtual-time loop, its deliveries on a main loop of their own that
// runs only when the test delivers, so that a test decides what the worker and the main
// thread have done at every step.
class LiveMoveQueue : public ::testing::Test {
protected:
    // Batches left held end, so that no task outlives the test.
    void TearDown() override
    {
        for (const auto& batch : batches.started)
            batch->gate.open();
        work();
    }

    // A request of `generation` that moves window 1 to (x, 0), submitted now.
    WorkspaceLiveMoveRequest request(std::uint64_t generation, double x)
    {
        WorkspaceLiveMoveRequest r;
        r.generation = generation;
        r.entries = {{pane, window(1)}};
        r.moves = {{window(1), WorkspacePoint{x, 0}}};
        r.traceID = QStringLiteral("trace-%1").arg(x);
        r.submittedAt = loop.clock().uptime();
        return r;
    }

    // Lets the worker run as far as it can.
    void work() { loop.runUntilIdle(); }
    // Runs the deliveries posted so far; how many ran.
    std::size_t deliver()
    {
        main.restart();
        return main.poll();
    }
    void advance(milliseconds by) { loop.clock().advanceTo(loop.clock().elapsed() + by); }
    double now() { return loop.clock().uptime(); }

    // The x each started batch moved window 1 to.
    std::vector<double> startedMoves() const
    {
        std::vector<double> xs;
        for (const auto& batch : batches.started)
            xs.push_back(batch->moves.at(0).second.x);
        return xs;
    }

    static bool failed(const WorkspaceLiveMoveResponse& response)
    {
        try {
            if (const std::exception_ptr error = response.failure())
                std::rethrow_exception(error);
        } catch (const BatchFailure&) {
            return true;
        }
        return false;
    }

    const QUuid pane = QUuid::fromString(QStringLiteral("{0b4f8a56-7c2e-4d31-9e85-2a6f1c0d9b37}"));
    VirtualLoop loop;
    asio::io_context main;
    std::shared_ptr<const Clock> clock{std::shared_ptr<const Clock>(), &loop.clock()};
    HeldBatches batches{clock};
    std::vector<WorkspaceLiveMoveResponse> received;
    std::shared_ptr<WorkspaceLiveMoveQueue> queue = WorkspaceLiveMoveQueue::create(
        loop.executor(), MainExecutor(main.get_executor()), clock, batches.move(),
        [this](WorkspaceLiveMoveResponse response) { received.push_back(std::move(response)); });
};

TEST_F(LiveMoveQueue, PerformsARequestAndDeliversItsResult)
{
    WorkspaceLiveMoveRequest moved = request(0, 10);
    moved.event = WorkspaceDragEvent{nullptr, 4, 999.5, 999.6};
    EXPECT_FALSE(queue->submit(moved));
    advance(milliseconds(3));
    work();
    ASSERT_EQ(batches.started.size(), 1u);
    EXPECT_EQ(batches.started[0]->traceID, "trace-10");
    EXPECT_EQ(batches.started[0]->sequence, 4);
    advance(milliseconds(7));
    batches.release(0);
    work();
    EXPECT_TRUE(received.empty());

    EXPECT_EQ(deliver(), 1u);
    ASSERT_EQ(received.size(), 1u);
    const WorkspaceLiveMoveResponse& response = received[0];
    EXPECT_EQ(response.request, moved);
    EXPECT_DOUBLE_EQ(response.waitingSince, 1000.0);
    EXPECT_DOUBLE_EQ(response.workerStartedAt, 1000.003);
    EXPECT_DOUBLE_EQ(response.uiWaitingSince, 1000.010);
    EXPECT_EQ(response.producerCompleted, 1);
    EXPECT_EQ(response.uiCoalesced, 0);
    ASSERT_NE(response.observation(), nullptr);
    EXPECT_EQ(response.observation()->bounds.at(window(1)), WorkspaceRect(10, 0, 400, 300));
    EXPECT_FALSE(queue->worker().has_value());
}

// A request of another generation is refused without touching the one waiting.
TEST_F(LiveMoveQueue, RefusesARequestOfAnotherGeneration)
{
    queue->reset(3);
    EXPECT_FALSE(queue->submit(request(2, 1)));
    work();
    EXPECT_TRUE(batches.started.empty());
    EXPECT_FALSE(queue->worker().has_value());

    queue->submit(request(3, 10));
    work();
    queue->submit(request(3, 20));
    EXPECT_FALSE(queue->submit(request(4, 30)));
    batches.release(0);
    work();
    EXPECT_EQ(startedMoves(), (std::vector<double>{10, 20}));
}

TEST_F(LiveMoveQueue, RefusesEveryRequestAfterAFailureUntilReset)
{
    queue->submit(request(0, 10));
    work();
    batches.fail(0);
    work();
    EXPECT_FALSE(queue->submit(request(0, 20)));
    work();
    EXPECT_EQ(startedMoves(), (std::vector<double>{10}));

    queue->reset(1);
    EXPECT_FALSE(queue->submit(request(1, 30)));
    work();
    EXPECT_EQ(startedMoves(), (std::vector<double>{10, 30}));
}

TEST_F(LiveMoveQueue, ReplacingAWaitingRequestKeepsTheTimeItBeganToWait)
{
    const double firstSubmitted = now();
    EXPECT_FALSE(queue->submit(request(0, 10)));
    advance(milliseconds(5));
    EXPECT_TRUE(queue->submit(request(0, 20)));
    work();
    batches.release(0);
    work();
    deliver();

    // The first request was dropped unperformed.
    EXPECT_EQ(startedMoves(), (std::vector<double>{20}));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_DOUBLE_EQ(received[0].request.submittedAt, firstSubmitted + 0.005);
    EXPECT_EQ(received[0].waitingSince, firstSubmitted);
}

TEST_F(LiveMoveQueue, OneWorkerTakesTheNextRequestAfterItsMove)
{
    queue->submit(request(0, 10));
    work();
    const std::optional<TaskHandle<void>> worker = queue->worker();
    ASSERT_TRUE(worker.has_value());

    // Into the empty slot while the worker moves: no second worker.
    EXPECT_FALSE(queue->submit(request(0, 20)));
    work();
    EXPECT_EQ(startedMoves(), (std::vector<double>{10}));

    batches.release(0);
    work();
    EXPECT_EQ(startedMoves(), (std::vector<double>{10, 20}));
    EXPECT_FALSE(worker->isFinished());
    batches.release(1);
    work();
    EXPECT_TRUE(worker->isFinished());
    EXPECT_FALSE(queue->worker().has_value());
    EXPECT_EQ(batches.mostAtOnce, 1);

    // A later request starts a new worker.
    queue->submit(request(0, 30));
    work();
    EXPECT_EQ(startedMoves(), (std::vector<double>{10, 20, 30}));
}

TEST_F(LiveMoveQueue, TwoResultsBeforeTheMainThreadRunsGiveOneReceive)
{
    queue->submit(request(0, 10));
    work();
    queue->submit(request(0, 20));
    batches.release(0);
    work();
    const double firstPublished = now();
    advance(milliseconds(4));
    batches.release(1);
    work();

    EXPECT_EQ(deliver(), 1u);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].request.moves.at(0).second.x, 20);
    EXPECT_EQ(received[0].uiCoalesced, 1);
    EXPECT_EQ(received[0].producerCompleted, 2);
    EXPECT_EQ(received[0].uiWaitingSince, firstPublished);
}

TEST_F(LiveMoveQueue, AFailureReplacesAnUndeliveredSuccess)
{
    queue->submit(request(0, 10));
    work();
    queue->submit(request(0, 20));
    batches.release(0);
    work();
    batches.fail(1);
    work();

    deliver();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_TRUE(failed(received[0]));
    EXPECT_EQ(received[0].request.moves.at(0).second.x, 20);
    EXPECT_EQ(received[0].uiCoalesced, 1);
}

// The move in flight at a reset is neither counted nor delivered; the same worker goes on
// with the new generation.
TEST_F(LiveMoveQueue, ResetDuringAMoveDropsItsResult)
{
    queue->submit(request(0, 10));
    work();
    const std::optional<TaskHandle<void>> worker = queue->worker();
    queue->reset(1);
    queue->submit(request(1, 20));
    batches.release(0);
    work();
    EXPECT_EQ(deliver(), 0u);
    EXPECT_EQ(startedMoves(), (std::vector<double>{10, 20}));
    EXPECT_FALSE(worker->isFinished());

    batches.release(1);
    work();
    deliver();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].request.generation, 1u);
    EXPECT_EQ(received[0].producerCompleted, 1);
    EXPECT_EQ(received[0].uiCoalesced, 0);
    EXPECT_EQ(batches.mostAtOnce, 1);
}

// The delivery posted before the reset finds nothing; the next result is posted anew.
TEST_F(LiveMoveQueue, ResetAfterADeliveryWasPostedCallsNothing)
{
    queue->submit(request(0, 10));
    work();
    batches.release(0);
    work();
    queue->reset(1);
    EXPECT_EQ(deliver(), 1u);
    EXPECT_TRUE(received.empty());

    queue->submit(request(1, 20));
    work();
    batches.release(1);
    work();
    EXPECT_EQ(deliver(), 1u);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].request.generation, 1u);
}

// The failure drops the waiting request, so the worker finds nothing more and ends.
TEST_F(LiveMoveQueue, WorkerEndsAfterAFailure)
{
    queue->submit(request(0, 10));
    work();
    EXPECT_FALSE(queue->submit(request(0, 20)));
    batches.fail(0);
    work();
    EXPECT_FALSE(queue->worker().has_value());
    EXPECT_EQ(startedMoves(), (std::vector<double>{10}));
    deliver();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_TRUE(failed(received[0]));
    EXPECT_EQ(received[0].request.moves.at(0).second.x, 10);
}

} // namespace
} // namespace sorvan::test
