/*
 * Runs the live move queue on real threads, so that the timing between worker and main loop is
 * left to the scheduler. Requests are submitted from the main loop, the moves run on a pool of one
 * thread, and results come back to the main loop, where the receiver stops it once the awaited one
 * has arrived. Each test then joins the pool before it checks what was collected. The first test
 * floods the queue using a made-up move; the second sends one batch through window access to the
 * simulated desktop.
 */
#include "foundation/TaskHandle.h"
#include "foundation/VirtualClock.h"
#include "platform/sim/testing/SimDesktopHarness.h"
#include "session/pipeline/WorkspaceLiveMoveQueue.h"
#include "system/spaces/WorkspaceSpaceNativeSymbols.h"
#include "system/windows/WorkspaceWindowAccess.h"

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/thread_pool.hpp>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace sorvan::test {
namespace {

// As in the program: the worker on a background thread of the actors, the deliveries on a
// main loop that the test thread runs until the result it waits for has arrived.
class ThreadedQueue {
public:
    // Members are destroyed in reverse order, so main would go before actors; joining first keeps
    // a worker from posting to a loop that no longer exists.
    ~ThreadedQueue() { actors.join(); }

    // Runs the main loop until stop() is called from a delivery, or for a minute of real time
    // at the most, so that a result that never comes fails the test rather than hanging it.
    // Whether a delivery stopped it.
    bool runMain()
    {
        // Without the guard the loop would return as soon as it had no handler queued, even while
        // the result was still being made on the pool thread.
        auto guard = asio::make_work_guard(main);
        bool stopped = false;
        // Refers to locals of runMain, so it may be called only while the loop runs; it is cleared
        // below before they go out of scope.
        stopMain = [&guard, &stopped, this] {
            stopped = true;
            guard.reset();
            main.stop();
        };
        // A stopped io_context stays stopped until it is restarted, which does not happen here, so
        // runMain serves once per object.
        main.run_for(std::chrono::minutes(1));
        stopMain = nullptr;
        return stopped;
    }

    asio::thread_pool actors{1};
    asio::io_context main;
    std::function<void()> stopMain;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
};

// Requests and resets from the main thread interleave with moves and deliveries; whatever
// the interleaving, results arrive in order, never from an abandoned generation, and the
// last request's result always arrives.
TEST(LiveMoveQueueThreads, DeliversTheLatestResultInOrderWhileTheMainThreadSubmits)
{
    ThreadedQueue threads;
    const MainExecutor mainExecutor(threads.main.get_executor());
    // Atomic because the pool thread writes it and the test thread reads it. The generation below
    // needs no such care: it is changed and read on the main loop alone.
    std::atomic<bool> movedOnMain = false;
    // The moves are taken by value so that they live in the coroutine's frame and not in a caller
    // that may be gone.
    const WorkspaceLiveMoveQueue::BatchMove move = [&](std::vector<WorkspaceWindowMove> moves, QString,
                                                       std::int64_t) -> Task<WorkspaceMoveObservation> {
        movedOnMain = movedOnMain || mainExecutor.isCurrent();
        WorkspaceMoveObservation observation;
        for (const auto& [window, origin] : moves)
            observation.bounds[window] = WorkspaceRect(origin, {400, 300});
        co_return observation;
    };

    constexpr int requests = 400;
    std::uint64_t generation = 0;
    std::vector<WorkspaceLiveMoveResponse> received;
    bool deliveredOffMain = false;
    const auto queue = WorkspaceLiveMoveQueue::create(threads.actors.get_executor(), mainExecutor, threads.clock, move,
                                                      [&](WorkspaceLiveMoveResponse response) {
                                                          deliveredOffMain = deliveredOffMain || !mainExecutor.isCurrent();
                                                          EXPECT_EQ(response.request.generation, generation);
                                                          // The x of a move is the number of its request, so x
                                                          // equal to 400 marks the last one. It has to be read
                                                          // before the response is moved from.
                                                          const bool last = response.request.moves[0].second.x == requests;
                                                          received.push_back(std::move(response));
                                                          if (last)
                                                              threads.stopMain();
                                                      });
    const WorkspaceWindowID window{WorkspaceApplication{QStringLiteral("com.example.notes"), QStringLiteral("Notes")},
                                   412, 1, std::nullopt};
    // One submission per main-loop turn, so that deliveries run between them.
    for (int i = 1; i <= requests; ++i) {
        // The number is captured by value because the handler runs after the loop variable has
        // gone on; the other captures are locals that outlive the main loop's run.
        asio::post(threads.main, [&, i] {
            // Resets fall at 97, 194, 291 and 388, so the generation ends at 4. The reset comes
            // before the submission in the same turn, so request 388 already belongs to the new
            // generation, and the last request is never dropped by a reset.
            if (i % 97 == 0) {
                generation += 1;
                queue->reset(generation);
            }
            WorkspaceLiveMoveRequest request;
            request.generation = generation;
            request.moves = {{window, WorkspacePoint{double(i), 0}}};
            queue->submit(std::move(request));
        });
    }
    ASSERT_TRUE(threads.runMain()) << "the last request's result never arrived";
    // Not left to the destructor: threads was declared first and is destroyed last, after the
    // locals that the move refers to.
    threads.actors.join();

    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.back().request.moves[0].second.x, requests);
    // Requests may be replaced before they are performed or delivered, so gaps are allowed; only a
    // repeat or a step back fails.
    for (std::size_t i = 1; i < received.size(); ++i) {
        EXPECT_LT(received[i - 1].request.moves[0].second.x, received[i].request.moves[0].second.x);
        // The count of completed moves is compared only within one generation; nothing is asked of
        // it across a reset.
        if (received[i - 1].request.generation == received[i].request.generation) {
            EXPECT_LT(received[i - 1].producerCompleted, received[i].producerCompleted);
        }
    }
    EXPECT_FALSE(movedOnMain);
    EXPECT_FALSE(deliveredOffMain);
}

// The queue over window control on the simulated desktop: one batch moves two windows of
// two applications on the actors' thread, and its result reaches the main loop.
class LiveMoveQueueOnDesktop : public sim::SimDesktopTest {};

TEST_F(LiveMoveQueueOnDesktop, MovesABatchOfWindowsAndDeliversOnTheMainLoop)
{
    ThreadedQueue threads;
    const MainExecutor mainExecutor(threads.main.get_executor());
    const auto access = WorkspaceWindowAccess::create(
        threads.actors.get_executor(),
        WorkspaceWindowAccessEnvironment{
            sim().system().accessibility, sim().system().workspace,
            WorkspaceSpaceAccess(WorkspaceSpaceNativeSymbols::load(sim().loader()), sim().system()), threads.clock,
            mainExecutor});
    const sim::SimProcess notes = sim().launchApp(QStringLiteral("com.example.notes"));
    const sim::SimProcess mail = sim().launchApp(QStringLiteral("com.example.mail"));
    const sim::SimWindow first = sim().openWindow(notes, {100, 100, 400, 300});
    const sim::SimWindow second = sim().openWindow(mail, {200, 150, 500, 400});
    const platform::AccessibilityElement firstElement = sim().windowElement(first);
    const platform::AccessibilityElement secondElement = sim().windowElement(second);

    std::optional<WorkspaceLiveMoveResponse> received;
    // Starts false, so the check at the end also fails if no delivery ever set it.
    bool deliveredOnMain = false;
    const auto queue = WorkspaceLiveMoveQueue::create(threads.actors.get_executor(), mainExecutor, threads.clock,
                                                      WorkspaceLiveMoveQueue::windowAccessMove(access),
                                                      [&](WorkspaceLiveMoveResponse response) {
                                                          deliveredOnMain = mainExecutor.isCurrent();
                                                          received = std::move(response);
                                                          threads.stopMain();
                                                      });
    std::vector<WorkspaceWindowID> ids;
    // The closure is a named local because the coroutine reaches its captures through it; a
    // temporary would be gone after the first suspension.
    auto submit = [&]() -> Task<void> {
        auto issue = [&](WorkspaceWindowAccess& windows) {
            return std::vector<WorkspaceWindowID>{
                windows.windowID(firstElement, {notes.bundleIdentifier, notes.name}, notes.pid),
                windows.windowID(secondElement, {mail.bundleIdentifier, mail.name}, mail.pid)};
        };
        // The IDs are awaited before the request is built from them, and stored outside the
        // coroutine because the checks at the end need them too.
        ids = co_await access->isolated(std::move(issue));
        // The generation keeps its default, which has to match that of a queue never reset;
        // otherwise the request would be refused and runMain would wait out its minute.
        WorkspaceLiveMoveRequest request;
        request.entries = {{QUuid::createUuid(), ids[0]}, {QUuid::createUuid(), ids[1]}};
        request.moves = {{ids[0], WorkspacePoint{40, 60}}, {ids[1], WorkspacePoint{460, 60}}};
        queue->submit(std::move(request));
    };
    const TaskHandle<void> submitting = spawn(threads.main.get_executor(), submit());
    ASSERT_TRUE(threads.runMain()) << "the result never arrived";
    threads.actors.join();

    // Nothing suspends after the request is submitted, so the coroutine runs to its end in that
    // same turn of the loop.
    ASSERT_TRUE(submitting.isFinished());
    submitting.result();
    ASSERT_TRUE(received.has_value());
    EXPECT_TRUE(deliveredOnMain);
    ASSERT_NE(received->observation(), nullptr);
    // The moves name only origins, so the sizes expected are those the windows were opened with,
    // 400×300 and 500×400.
    const std::unordered_map<WorkspaceWindowID, WorkspaceRect, Hash> expected{{ids[0], {40, 60, 400, 300}},
                                                                               {ids[1], {460, 60, 500, 400}}};
    EXPECT_EQ(received->observation()->bounds, expected);
    // The observation is what the move reported; the desktop is asked as well, to show that the
    // windows really went there.
    EXPECT_EQ(sim().desktop().window(first.number)->bounds, WorkspaceRect(40, 60, 400, 300));
    EXPECT_EQ(sim().desktop().window(second.number)->bounds, WorkspaceRect(460, 60, 500, 400));
}

} // namespace
} // namespace sorvan::test
