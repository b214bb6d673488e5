/*
 * Checks the virtual clock and the loop that drives it, and briefly the real system clock. Tasks
 * sleep on the clock, and when nothing else is ready the loop moves time straight to the next
 * deadline, so hours pass without real waiting. The tests fix the order of waking, how far each
 * way of running the loop lets time go, and what becomes of tasks that fail, never finish or are
 * cancelled.
 */
#include "foundation/Gate.h"
#include "foundation/SystemClock.h"
#include "foundation/TaskHandle.h"
#include "foundation/VirtualLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace sorvan {
namespace {

using namespace std::chrono_literals;

// One line of the log: who woke, and how much virtual time had passed by then.
struct Wake {
    std::string name;
    std::chrono::milliseconds at;
    friend bool operator==(const Wake&, const Wake&) = default;
};

// The clock and the log are held by reference and must outlive the task; the name is the task's
// own copy.
Task<void> sleepAndRecord(VirtualClock& clock, std::string name, std::chrono::milliseconds duration, std::vector<Wake>& log)
{
    co_await clock.sleep(duration);
    log.push_back({name, std::chrono::duration_cast<std::chrono::milliseconds>(clock.elapsed())});
}

TEST(VirtualClock, WakesSleepersByDeadlineThenByOrderOfSleeping)
{
    VirtualLoop loop;
    VirtualClock& clock = loop.clock();
    const QDateTime start = clock.now();
    const double startUptime = clock.uptime();
    std::vector<Wake> log;
    spawn(loop.executor(), sleepAndRecord(clock, "a", 300ms, log));
    spawn(loop.executor(), sleepAndRecord(clock, "b", 100ms, log));
    spawn(loop.executor(), sleepAndRecord(clock, "c", 200ms, log));
    // Shares its deadline with "b" but sleeps later, so it has to wake after it.
    spawn(loop.executor(), sleepAndRecord(clock, "d", 100ms, log));

    loop.runUntilIdle();

    EXPECT_EQ(log, (std::vector<Wake>{{"b", 100ms}, {"d", 100ms}, {"c", 200ms}, {"a", 300ms}}));
    EXPECT_EQ(clock.elapsed(), 300ms);
    EXPECT_EQ(clock.now(), start.addMSecs(300));
    EXPECT_EQ(clock.now().timeSpec(), Qt::UTC);
    // Uptime counts in seconds as a double, hence 0.3 for 300 ms and a tolerance instead of
    // equality.
    EXPECT_NEAR(clock.uptime() - startUptime, 0.3, 1e-9);
    EXPECT_EQ(clock.sleeperCount(), 0u);
}

// The shape of every time-out in Sorvan: probe, pause 50 ms, give up after 60 pauses.
Task<int> probeUntil(Clock& clock, const bool& ready)
{
    // The flag is read before each pause, so the last look comes at 2950 ms and the error at 60 x
    // 50 ms = 3 s. The flag is a reference, so a change made by another task during a pause is
    // seen.
    for (int probe = 1; probe <= 60; ++probe) {
        if (ready)
            co_return probe;
        co_await clock.sleep(50ms);
    }
    throw std::runtime_error("timed out");
}

TEST(VirtualClock, ThreeSecondTimeOutPassesInVirtualTimeOnly)
{
    VirtualLoop loop;
    const bool ready = false;
    const auto realStart = std::chrono::steady_clock::now();

    EXPECT_THROW(loop.runTask(probeUntil(loop.clock(), ready)), std::runtime_error);

    const auto real = std::chrono::steady_clock::now() - realStart;
    std::cout << "3 s time-out took " << std::chrono::duration<double, std::micro>(real).count()
              << " us of real time\n";
    EXPECT_EQ(loop.clock().elapsed(), 3s);
}

TEST(VirtualClock, EqualDeadlinesKeepTheOrderOfSleeping)
{
    VirtualLoop loop;
    bool ready = false;
    // Sleeps first, so it wakes before the probe that falls due at the same instant.
    spawn(loop.executor(), [](Clock& clock, bool& flag) -> Task<void> {
        co_await clock.sleep(1200ms);
        flag = true;
    }(loop.clock(), ready));

    // Probe n looks at (n - 1) x 50 ms, so the 25th looks at 1200 ms, just when the flag is set.
    // If the probe woke first, it would miss the flag and return 26 at 1250 ms.
    EXPECT_EQ(loop.runTask(probeUntil(loop.clock(), ready)), 25);
    EXPECT_EQ(loop.clock().elapsed(), 1200ms);
}

TEST(VirtualLoop, RunForLetsOnlyTheGivenTimePass)
{
    VirtualLoop loop;
    bool dismissed = false;
    spawn(loop.executor(), [](Clock& clock, bool& flag) -> Task<void> {
        co_await clock.sleep(4s);
        flag = true;
    }(loop.clock(), dismissed));

    // No sleeper is due at 3900 ms, yet the clock stops there and does not jump to the one at 4 s.
    loop.runFor(3900ms);
    EXPECT_FALSE(dismissed);
    EXPECT_EQ(loop.clock().elapsed(), 3900ms);

    // Ends exactly on the deadline: a sleeper due at the last instant of the run still wakes.
    loop.runFor(100ms);
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(loop.clock().elapsed(), 4s);
}

TEST(VirtualLoop, RunTaskReturnsTheValueOrTheErrorOrReportsATaskThatCannotFinish)
{
    VirtualLoop loop;
    EXPECT_EQ(loop.runTask([](Clock& clock) -> Task<int> {
        co_await clock.sleep(1s);
        co_return 7;
    }(loop.clock())), 7);

    EXPECT_THROW(loop.runTask([]() -> Task<void> { throw std::invalid_argument("bad"); }()), std::invalid_argument);

    Gate neverOpened;
    // Nobody opens the gate and no sleeper is left, so the loop has nothing to go on with and
    // throws instead of hanging. The clock stays at the 1 s of the first task.
    EXPECT_THROW(loop.runTask(neverOpened.wait()), std::runtime_error);
    EXPECT_EQ(loop.clock().elapsed(), 1s);
}

TEST(VirtualLoop, DestroyingTheLoopReleasesTasksStillWaiting)
{
    auto held = std::make_shared<int>(0);
    // Watches the resource without owning it, so it expires as soon as the last task holding it is
    // destroyed.
    const std::weak_ptr<int> watch = held;
    Gate neverOpened;
    {
        VirtualLoop loop;
        spawn(loop.executor(), [](std::shared_ptr<int> resource, Gate gate) -> Task<void> {
            co_await gate.wait();
            ++*resource;
        }(held, neverOpened));
        // The last outside reference moves into this task. From here on the two tasks alone keep
        // the resource alive.
        spawn(loop.executor(), [](std::shared_ptr<int> resource, Clock& clock) -> Task<void> {
            co_await clock.sleep(std::chrono::hours(1));
            ++*resource;
        }(std::move(held), loop.clock()));
        loop.runFor(1s);
        EXPECT_FALSE(watch.expired());
    }
    // Both tasks went with the loop, without running on.
    EXPECT_TRUE(watch.expired());
    // Opened after its waiter was destroyed with the loop: the gate has to cope with a waiter that
    // is gone.
    neverOpened.open();
}

TEST(VirtualLoop, GivesUpOnATaskThatNeverStops)
{
    VirtualLoop loop(1000);
    spawn(loop.executor(), []() -> Task<void> {
        // There is always something ready to run, so the loop never becomes idle by itself and has
        // to give up.
        for (;;)
            co_await yieldNow();
    }());
    EXPECT_THROW(loop.runUntilIdle(), std::runtime_error);
}

TEST(VirtualClock, SleepingForeverDoesNotOverflow)
{
    VirtualLoop loop;
    // Moves the clock off zero first: at zero, adding the longest duration would not overflow.
    loop.runFor(1s);
    auto sleeper = spawn(loop.executor(), loop.clock().sleep(VirtualClock::Duration::max()));
    loop.runFor(1s);
    // The deadline of 1 s plus the maximum is held at the maximum, where wrapping round would have
    // made it lie in the past.
    EXPECT_EQ(loop.clock().nextWakeUp(), VirtualClock::Duration::max());
    sleeper.cancel();
    loop.runUntilIdle();
    EXPECT_TRUE(sleeper.isFinished());
    // Two runs of 1 s and nothing more: the cancelled sleep did not draw the clock to its
    // deadline.
    EXPECT_EQ(loop.clock().elapsed(), 2s);
}

TEST(SystemClock, TellsUtcTimeAndEndsACancelledSleepAtOnce)
{
    SystemClock clock;
    EXPECT_EQ(clock.now().timeSpec(), Qt::UTC);
    const double before = clock.uptime();
    // Two readings in a row may be equal, so the uptime is only required not to go backwards.
    EXPECT_LE(before, clock.uptime());

    VirtualLoop loop;
    // This hour is real time, which the virtual loop cannot skip. The run below therefore returns
    // with the sleeper still waiting.
    auto sleeper = spawn(loop.executor(), clock.sleep(std::chrono::hours(1)));
    loop.runUntilIdle();
    EXPECT_FALSE(sleeper.isFinished());
    sleeper.cancel();
    loop.runUntilIdle();
    ASSERT_TRUE(sleeper.isFinished());
    EXPECT_THROW(sleeper.result(), CancellationError);
}

} // namespace
} // namespace sorvan
