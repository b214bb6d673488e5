#include "foundation/ThreadPoolJoin.h"

#include <asio/thread_pool.hpp>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace sorvan {

bool joinWithin(asio::thread_pool& pool, std::chrono::milliseconds bound)
{
    std::mutex mutex;
    std::condition_variable joinedChanged;
    bool joined = false;
    bool stopped = false;
    std::thread watch([&] {
        std::unique_lock lock(mutex);
        if (!joinedChanged.wait_for(lock, bound, [&] { return joined; })) {
            stopped = true;
            pool.stop();
        }
    });
    pool.join();
    {
        const std::lock_guard lock(mutex);
        joined = true;
    }
    joinedChanged.notify_one();
    watch.join();
    return !stopped;
}

} // namespace sorvan
