#include "foundation/Gate.h"
#include "foundation/TaskHandle.h"
#include "foundation/ThreadPoolJoin.h"

#include <gtest/gtest.h>

#include <asio/post.hpp>
#include <asio/thread_pool.hpp>

#include <atomic>
#include <chrono>
#include <functional>

namespace sorvan {
namespace {

using namespace std::chrono_literals;

// The bound is never reached: waiting for it would hold the test for an hour.
TEST(ThreadPoolJoin, WaitsForTheWorkLeftAndNotForTheBound)
{
    asio::thread_pool pool(1);
    std::atomic<int> ran = 0;
    // Each step queues the next: the pool's work runs out only after the last.
    std::function<void(int)> step = [&](int left) {
        ++ran;
        if (left > 0)
            asio::post(pool, [&, left] { step(left - 1); });
    };
    asio::post(pool, [&] { step(99); });

    EXPECT_TRUE(joinWithin(pool, 1h));
    EXPECT_EQ(ran, 100);
}

// A task parked for a gate nobody opens keeps the pool's work from running out: a plain
// join never returns. Past the bound the pool stops, and the parked task goes with it.
TEST(ThreadPoolJoin, StopsThePoolPastTheBoundWhenATaskWaitsForever)
{
    asio::thread_pool pool(1);
    const Gate never;
    spawn(pool.get_executor(), never.wait());

    EXPECT_FALSE(joinWithin(pool, 20ms));
}

} // namespace
} // namespace sorvan
