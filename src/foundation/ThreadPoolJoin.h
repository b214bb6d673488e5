#pragma once

#include <chrono>

namespace asio {
class thread_pool;
}

namespace sorvan {

// Waits until the pool has run out of work, as thread_pool::join() does, but no longer than
// `bound`: past it the pool is stopped, work it has not run is left, and its threads end once
// the handler each is running returns. True when the work ran out within the bound.
// A program ending uses it: work still under way (a file being written) finishes, while a task
// that waits for what has already gone (the ended main loop) does not hold the program forever.
bool joinWithin(asio::thread_pool& pool, std::chrono::milliseconds bound);

} // namespace sorvan
