#include "foundation/ThreadPoolJoin.h"

#include <asio/thread_pool.hpp>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace sorvan {

bool joinWithin(std::unique_ptr<asio::thread_pool>& pool, std::chrono::milliseconds bound)
{
    struct Join {
        std::mutex mutex;
        std::condition_variable ended;
        bool joined = false;
    };
    // Shared with the joining thread, which may outlive this call.
    const auto join = std::make_shared<Join>();
    asio::thread_pool* const joining = pool.get();
    // join() cannot be given up once called: it waits on a thread of its own, left behind
    // when the bound passes first.
    std::thread([joining, join] {
        joining->join();
        {
            const std::lock_guard lock(join->mutex);
            join->joined = true;
        }
        join->ended.notify_all();
    }).detach();
    std::unique_lock lock(join->mutex);
    if (join->ended.wait_for(lock, bound, [&] { return join->joined; }))
        return true;
    joining->stop();
    // Given up, never destroyed: its destructor would wait for the running handler too.
    [[maybe_unused]] asio::thread_pool* const givenUp = pool.release();
    return false;
}

} // namespace sorvan
