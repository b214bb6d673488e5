#include "foundation/Gate.h"
#include "foundation/TaskHandle.h"
#include "foundation/ThreadPoolJoin.h"
#include "foundation/testing/TestDeadline.h"

#include <gtest/gtest.h>

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>

namespace sorvan {
namespace {

using namespace std::chrono_literals;

// The bound is never reached: waiting for it would hold the test for an hour.
TEST(ThreadPoolJoin, WaitsForTheWorkLeftAndNotForTheBound)
{
    auto pool = std::make_unique<asio::thread_pool>(1);
    std::atomic<int> ran = 0;
    // Each step queues the next: the pool's work runs out only after the last.
    std::function<void(int)> step = [&](int left) {
        ++ran;
        if (left > 0)
            asio::post(*pool, [&, left] { step(left - 1); });
    };
    asio::post(*pool, [&] { step(99); });

    EXPECT_TRUE(joinWithin(pool, 1h));
    EXPECT_EQ(ran, 100);
    EXPECT_NE(pool, nullptr) << "a joined pool stays the caller's";
}

// What keeps the pool's work from running out at the bound.
enum class Holder {
    // A task parked for a gate nobody opens: a plain join never returns.
    parkedTask,
    // A handler that does not return (a write to a disk that hangs): stopping the pool does
    // not end it.
    runningHandler,
};

void PrintTo(Holder holder, std::ostream* out)
{
    *out << (holder == Holder::parkedTask ? "ParkedTask" : "RunningHandler");
}

// A handler blocked until released, or until a deadline far past the bound, so that a join
// that waited for it ends the test instead of hanging it.
struct Blocked {
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    bool running = false;

    void run()
    {
        std::unique_lock lock(mutex);
        running = true;
        changed.notify_all();
        changed.wait_for(lock, testing::scaledDeadline(10s), [this] { return released; });
        running = false;
    }
    bool waitUntilRunning()
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, testing::scaledDeadline(10s), [this] { return running; });
    }
    bool stillRunning()
    {
        const std::lock_guard lock(mutex);
        return running;
    }
};

class ThreadPoolJoinPastTheBound : public ::testing::TestWithParam<Holder> {};

// Past the bound the call returns, whatever holds the pool, and gives the pool up: the caller
// ends the process, as the program's quit does. Run in a child, which ends the way the
// program does (_exit) with a status that says how it went.
TEST_P(ThreadPoolJoinPastTheBound, ReturnsAtTheBoundAndGivesThePoolUp)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Holder holder = GetParam();
    EXPECT_EXIT(
        {
            auto pool = std::make_unique<asio::thread_pool>(1);
            const Gate never;
            Blocked blocked;
            if (holder == Holder::parkedTask) {
                spawn(pool->get_executor(), never.wait());
            } else {
                asio::post(*pool, [&blocked] { blocked.run(); });
                if (!blocked.waitUntilRunning())
                    ::_exit(2);
            }
            const bool joined = joinWithin(pool, 50ms);
            if (joined)
                ::_exit(3);
            if (holder == Holder::runningHandler && !blocked.stillRunning())
                ::_exit(5);
            if (pool)
                ::_exit(4);
            ::_exit(42);
        },
        ::testing::ExitedWithCode(42), "")
        << "2: the handler never ran; 3: joined; 5: waited for the handler to return; 4: the pool was kept";
}

INSTANTIATE_TEST_SUITE_P(Holders, ThreadPoolJoinPastTheBound,
                         ::testing::Values(Holder::parkedTask, Holder::runningHandler),
                         [](const auto& info) {
                             return std::string(info.param == Holder::parkedTask ? "ParkedTask" : "RunningHandler");
                         });

} // namespace
} // namespace sorvan
