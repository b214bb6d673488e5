/*
 * Checks how a group of child coroutines hands its results to the owner, and how failure and
 * cancellation travel between them. The tests run on a loop with a virtual clock, so the elapsed
 * time tells whether children overlapped or were waited for, and the sleeper count tells whether a
 * cancelled sleep was really taken off the clock. The last test takes a child to a second executor
 * that is never run.
 */
#include "foundation/CancellationError.h"
#include "foundation/TaskGroup.h"
#include "foundation/RunOn.h"
#include "foundation/VirtualLoop.h"

#include <gtest/gtest.h>

#include <asio/io_context.hpp>
#include <asio/this_coro.hpp>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace sorvan {
namespace {

using namespace std::chrono_literals;

// The coroutine keeps its own copy of the value but only a reference to the clock, so the clock
// has to outlive the task.
Task<std::string> after(Clock& clock, std::chrono::milliseconds delay, std::string value)
{
    co_await clock.sleep(delay);
    co_return value;
}

// Yields no value; the string type only lets it stand in the same group or vector as after().
Task<std::string> failAfter(Clock& clock, std::chrono::milliseconds delay)
{
    co_await clock.sleep(delay);
    throw std::runtime_error("child failed");
}

TEST(TaskGroup, YieldsResultsAndErrorsInCompletionOrder)
{
    VirtualLoop loop;
    VirtualClock& clock = loop.clock();
    const auto seen = loop.runTask([](Clock& clock) -> Task<std::vector<std::string>> {
        TaskGroup<std::string> group(co_await asio::this_coro::executor);
        group.spawn(after(clock, 300ms, "slow"));
        group.spawn(failAfter(clock, 200ms));
        group.spawn(after(clock, 100ms, "fast"));
        std::vector<std::string> out;
        // The try block sits inside the loop because a child's error uses up that child alone: the
        // next call goes on to the remaining ones. An empty optional, not an error, marks the end.
        for (;;) {
            try {
                const auto value = co_await group.next();
                if (!value)
                    break;
                out.push_back(*value);
            } catch (const std::runtime_error& error) {
                out.push_back(error.what());
            }
        }
        out.push_back(group.isEmpty() ? "empty" : "not empty");
        co_return out;
    }(clock));

    // The children were spawned slowest first, so this order can come only from their ends at 100,
    // 200 and 300 ms.
    EXPECT_EQ(seen, (std::vector<std::string>{"fast", "child failed", "slow", "empty"}));
    // The children ran side by side.
    EXPECT_EQ(clock.elapsed(), 300ms);
}

TEST(TaskGroup, WhenAllKeepsTheOrderOfTheTasks)
{
    VirtualLoop loop;
    VirtualClock& clock = loop.clock();
    std::vector<Task<std::string>> tasks;
    tasks.push_back(after(clock, 300ms, "a"));
    tasks.push_back(after(clock, 100ms, "b"));
    tasks.push_back(after(clock, 200ms, "c"));

    // They finish as b, c, a, at 100, 200 and 300 ms, but the results come back in the order of
    // the vector.
    EXPECT_EQ(loop.runTask(whenAll(std::move(tasks))), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(clock.elapsed(), 300ms);
    // With no tasks there is nothing to wait for, and the result is an empty vector.
    EXPECT_EQ(loop.runTask(whenAll(std::vector<Task<std::string>>{})), std::vector<std::string>{});
}

TEST(TaskGroup, AFailingChildCancelsTheRestOfWhenAll)
{
    struct Case {
        const char* name;
        bool voidChildren;
    };
    // Tasks with and without a value are both tried, since whenAll returns a vector for the first
    // kind only.
    for (const Case& c : {Case{"values", false}, Case{"void", true}}) {
        SCOPED_TRACE(c.name);
        VirtualLoop loop;
        VirtualClock& clock = loop.clock();
        if (c.voidChildren) {
            std::vector<Task<void>> tasks;
            tasks.push_back(clock.sleep(10s));
            // Awaiting the failing task inside a void one drops its string type and lets its
            // exception through.
            tasks.push_back([](Clock& clock) -> Task<void> { co_await failAfter(clock, 100ms); }(clock));
            EXPECT_THROW(loop.runTask(whenAll(std::move(tasks))), std::runtime_error);
        } else {
            std::vector<Task<std::string>> tasks;
            tasks.push_back(after(clock, 10s, "late"));
            tasks.push_back(failAfter(clock, 100ms));
            EXPECT_THROW(loop.runTask(whenAll(std::move(tasks))), std::runtime_error);
        }
        // Had whenAll waited for the other child, the clock would stand at 10 s. The sleeper count
        // shows that the long sleep is gone too, and not merely ignored.
        EXPECT_EQ(clock.elapsed(), 100ms);
        EXPECT_EQ(clock.sleeperCount(), 0u);
    }
}

TEST(TaskGroup, CancellingTheOwnerCancelsEveryChild)
{
    VirtualLoop loop;
    VirtualClock& clock = loop.clock();
    // The lambda object is gone at the end of this statement, while its coroutine runs on. The
    // clock is therefore a parameter, which the coroutine keeps, and not a capture, which would
    // dangle.
    auto owner = spawn(loop.executor(), [](Clock& clock) -> Task<void> {
        TaskGroup<void> group(co_await asio::this_coro::executor);
        group.spawn(clock.sleep(10s));
        group.spawn(clock.sleep(20s));
        co_await group.waitAll();
    }(clock));
    // Brings both children into their sleeps, so that the cancellation meets them suspended there.
    loop.runFor(1s);
    EXPECT_EQ(clock.sleeperCount(), 2u);

    owner.cancel();
    // An idle run moves the clock on to whatever sleep is left. A child that missed the
    // cancellation would take it to 10 or 20 s, away from the 1 s expected below.
    loop.runUntilIdle();

    ASSERT_TRUE(owner.isFinished());
    EXPECT_THROW(owner.result(), CancellationError);
    EXPECT_EQ(clock.elapsed(), 1s);
    EXPECT_EQ(clock.sleeperCount(), 0u);
}

TEST(TaskGroup, DestroyingTheGroupCancelsChildrenStillRunning)
{
    VirtualLoop loop;
    VirtualClock& clock = loop.clock();
    auto finished = std::make_shared<int>(0);
    const auto taken = loop.runTask([](Clock& clock, std::shared_ptr<int> count) -> Task<std::string> {
        TaskGroup<std::string> group(co_await asio::this_coro::executor);
        for (const auto delay : {100ms, 5000ms, 9000ms}) {
            group.spawn([](Clock& clock, std::chrono::milliseconds delay, std::shared_ptr<int> count) -> Task<std::string> {
                co_await clock.sleep(delay);
                // Reached only by a child whose sleep ran its full length, so the counter tells
                // finished children from cancelled ones.
                ++*count;
                co_return "done";
            }(clock, delay, count));
        }
        // The first child ends at 100 ms; returning then destroys the group while the other two
        // still sleep. With three children spawned, next() has a result to give, so the optional
        // can be dereferenced.
        co_return *co_await group.next();
    }(clock, finished));
    // Gives the other two the chance to run on: had they survived the group, the count would reach
    // 3 and the clock 9 s.
    loop.runUntilIdle();

    EXPECT_EQ(taken, "done");
    EXPECT_EQ(*finished, 1);
    EXPECT_EQ(clock.elapsed(), 100ms);
    EXPECT_EQ(clock.sleeperCount(), 0u);
}

TEST(TaskGroup, AChildAddedAfterCancelAllStartsCancelled)
{
    VirtualLoop loop;
    VirtualClock& clock = loop.clock();
    const bool cancelled = loop.runTask([](Clock& clock) -> Task<bool> {
        TaskGroup<void> group(co_await asio::this_coro::executor);
        // Cancelled while still empty: the group has to remember this for children that come
        // later.
        group.cancelAll();
        group.spawn(clock.sleep(1s));
        try {
            co_await group.next();
        } catch (const CancellationError&) {
            co_return true;
        }
        co_return false;
    }(clock));

    EXPECT_TRUE(cancelled);
    // The sleep of 1 s ended before any virtual time had passed.
    EXPECT_EQ(clock.elapsed(), 0s);
}

// A child that hopped to another executor is dropped unrun when that executor goes (the main
// loop's at quit): the group hears of it as a cancellation instead of waiting for it forever,
// which kept the actors' thread from running out of work.
TEST(TaskGroup, AChildDroppedUnrunEndsAsCancelled)
{
    // Nothing runs this second context, so work handed to it stays queued.
    VirtualLoop loop;
    auto elsewhere = std::make_unique<asio::io_context>();
    bool hopped = false;
    const auto child = [](Executor target, bool& hopped) -> Task<void> {
        co_await runOn(target, [](bool& hopped) -> Task<void> {
            hopped = true;
            co_return;
        }(hopped));
    };
    const TaskHandle<void> owner = spawn(loop.executor(), [](Executor target, bool& hopped, auto child) -> Task<void> {
        TaskGroup<void> group(co_await asio::this_coro::executor);
        group.spawn(child(target, hopped));
        co_await group.waitAll();
    }(elsewhere->get_executor(), hopped, child));
    loop.runUntilIdle();
    ASSERT_FALSE(owner.isFinished()) << "the child waits on the other executor";
    ASSERT_FALSE(hopped);

    // Destroying an io_context destroys the handlers still queued on it without calling them. That
    // is how the child gets dropped here.
    elsewhere.reset();
    loop.runUntilIdle();
    ASSERT_TRUE(owner.isFinished()) << "the group still waits for the dropped child";
    EXPECT_THROW(owner.result(), CancellationError);
}

} // namespace
} // namespace sorvan
