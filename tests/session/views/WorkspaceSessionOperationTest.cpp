/*
 * Checks who holds a session while operations, closes, layouts and launches overlap. An operation
 * begins, keeps the ticket it was given and hands it back when it finishes; a takeover by a close
 * makes that ticket stale, so the late finish changes nothing. Tasks run on a virtual loop, and
 * gates decide when they end, which lets the tests measure waits of several seconds exactly and
 * end tasks in a chosen order.
 */
#include "foundation/Gate.h"
#include "foundation/TaskHandle.h"
#include "foundation/VirtualLoop.h"
#include "session/views/WorkspaceSessionOperation.h"
#include "session/views/WorkspaceSessionTasks.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;

class OperationTest : public ::testing::Test {
protected:
    VirtualLoop loop;
    // The aliasing constructor gives a pointer to the loop's clock that owns nothing. The loop
    // must outlive it, which the declaration order ensures: fields are destroyed in reverse,
    // `loop` last.
    std::shared_ptr<Clock> clock{std::shared_ptr<Clock>(), &loop.clock()};
    WorkspaceSessionOperation operation{MainExecutor(loop.executor()), clock};
};

struct EndCase {
    const char* name;
    bool closeTakesOver;
};

void PrintTo(const EndCase& c, std::ostream* os)
{
    *os << c.name;
}

class OperationEnd : public OperationTest, public ::testing::WithParamInterface<EndCase> {};

// The rule every operation keeps: one that ends after a close took the session over gives
// nothing back, so that `busy` stays the close's.
TEST_P(OperationEnd, GivesTheSessionBackOnlyWhileNoCloseTookItOver)
{
    operation.begin();
    // The ticket is read after `begin` and before any takeover, as an operation would keep it for
    // its own end.
    const std::uint64_t ticket = operation.ticket();
    if (GetParam().closeTakesOver)
        operation.takeOver();

    EXPECT_EQ(operation.closedSince(ticket), GetParam().closeTakesOver);
    EXPECT_EQ(operation.finish(ticket), !GetParam().closeTakesOver);
    EXPECT_EQ(operation.busy(), GetParam().closeTakesOver) << "the close keeps the session";
}

INSTANTIATE_TEST_SUITE_P(Cases, OperationEnd,
                         ::testing::Values(EndCase{"Alone", false}, EndCase{"AfterACloseTookOver", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OperationTest, AnEndedCloseGivesBackOnlyItsOwnHold)
{
    // This ticket predates the takeover, which is how `endClose` can tell that the hold on `busy`
    // is the close's own and may be dropped.
    const std::uint64_t beforeClose = operation.ticket();
    operation.beginClosing();
    operation.takeOver();
    operation.endClose(beforeClose);
    EXPECT_FALSE(operation.busy());
    EXPECT_FALSE(operation.closing());

    // A close stopped before it took over leaves the operation that holds `busy` alone.
    operation.begin();
    const std::uint64_t stopped = operation.ticket();
    operation.beginClosing();
    // No takeover happened since `stopped` was read, so `endClose` clears only the closing state
    // and `busy` stays with the operation begun above.
    operation.endClose(stopped);
    EXPECT_TRUE(operation.busy());
    EXPECT_FALSE(operation.closing());
}

Task<void> endWhenOpened(Gate gate, bool ignoresCancellation)
{
    // Waiting on the gate in a task of its own shields that wait from a cancel of this coroutine,
    // which then ends only when the gate opens. The plain wait ends on the cancel.
    if (ignoresCancellation)
        co_await WorkspaceSessionTasks::valueDespiteCancellation(spawn(co_await asio::this_coro::executor, gate.wait()));
    else
        co_await gate.wait();
}

struct RunningCase {
    const char* name;
    bool ignoresCancellation;
    double waited;  // seconds until the close goes on
};

void PrintTo(const RunningCase& c, std::ostream* os)
{
    *os << c.name;
}

class RunningOperation : public OperationTest, public ::testing::WithParamInterface<RunningCase> {};

// The close waits 5 s for the operation, cancels it and gives it 2 s more; it never waits past
// that, and an operation that ends on its cancel lets it go on at once.
TEST_P(RunningOperation, HoldsACloseForABoundedTime)
{
    Gate never;
    operation.begin();
    const std::uint64_t ticket = operation.ticket();
    // The lambda captures nothing and takes all it needs as parameters. Parameters live in the
    // coroutine's frame, whereas captures would die with the temporary closure at the end of this
    // statement, before the coroutine is done.
    operation.track(spawn(loop.executor(), [](WorkspaceSessionOperation& operation, Gate gate, bool ignores,
                                              std::uint64_t ticket) -> Task<void> {
        // A cancelled wait ends by throwing. The exception is swallowed so that `finish` still
        // runs and gives the session back.
        try {
            co_await endWhenOpened(gate, ignores);
        } catch (...) {
        }
        operation.finish(ticket);
    }(operation, never, GetParam().ignoresCancellation, ticket)));
    const double start = clock->uptime();

    std::optional<double> wentOn;
    const TaskHandle<void> waiting = spawn(loop.executor(), [](WorkspaceSessionOperation& operation, Clock& clock,
                                                                double deadline, std::optional<double>& wentOn) -> Task<void> {
        co_await operation.awaitRunningOperation(deadline);
        wentOn = clock.uptime();
    }(operation, *clock, start + 6, wentOn));
    loop.runFor(10s);

    ASSERT_TRUE(waiting.isFinished());
    ASSERT_TRUE(wentOn);
    // The deadline is 6 s after the start. An operation that ends on its cancel frees the close at
    // 5 s; one that ignores it would get until 5 + 2 = 7 s, but the deadline cuts that to 6 s.
    EXPECT_NEAR(*wentOn - start, GetParam().waited, 0.06);
    EXPECT_EQ(operation.busy(), GetParam().ignoresCancellation);
    EXPECT_TRUE(operation.operationTask()->isFinished() != GetParam().ignoresCancellation);
    // The stubborn task still refers to `operation`, so it is let out and run to its end before
    // the test returns.
    never.open();
    loop.runUntilIdle();
}

INSTANTIATE_TEST_SUITE_P(Cases, RunningOperation,
                         ::testing::Values(RunningCase{"EndsOnItsCancel", false, 5},
                                           RunningCase{"IgnoresItsCancel", true, 6}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OperationTest, ALayoutTaskEndingLateLeavesTheNewerTasksHandle)
{
    Gate first;
    Gate second;
    const auto owner = std::make_shared<int>(0);
    operation.startLayoutTask(owner, first.wait());
    loop.runUntilIdle();
    operation.startLayoutTask(owner, second.wait());
    loop.runUntilIdle();
    // A copy of the handle is kept for comparison, since the operation's own slot may be cleared
    // or replaced.
    const TaskHandle<void> newer = *operation.layoutTask();

    first.open();
    loop.runUntilIdle();
    ASSERT_TRUE(operation.layoutTask());
    EXPECT_TRUE(*operation.layoutTask() == newer);

    second.open();
    loop.runUntilIdle();
    EXPECT_FALSE(operation.layoutTask()) << "the newer one clears its own";
}

TEST_F(OperationTest, ALaunchCancelledByACloseGivesTheSessionBack)
{
    Gate never;
    // This gate is not opened in the test, so the launch can only end by being cancelled.
    operation.startLaunch([&](std::uint64_t) { return spawn(loop.executor(), never.wait()); });
    ASSERT_TRUE(operation.busy());

    const TaskHandle<void> ending = spawn(loop.executor(), operation.endLaunch(clock->uptime() + 6));
    loop.runUntilIdle();

    ASSERT_TRUE(ending.isFinished());
    EXPECT_FALSE(operation.launching());
    EXPECT_FALSE(operation.busy());
}

} // namespace
} // namespace sorvan::test
