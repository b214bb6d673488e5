#pragma once

#include <chrono>
#include <memory>

namespace asio {
class thread_pool;
}

namespace sorvan {

// Waits until the pool has run out of work, as thread_pool::join() does, but no longer than
// `bound`. True when the work ran out within it: the pool's threads have ended and the caller
// still owns it. Past the bound the pool is stopped, work it has not run is left, and the
// pool is given up (`pool` is null): a handler still running (a write to a disk that hangs)
// may never return, so neither the pool nor anything its handlers reach may be destroyed, and
// the caller ends the process without them.
// A program ending uses it: work still under way (a file being written) finishes within the
// bound, and nothing the actors do holds the program's end beyond it.
bool joinWithin(std::unique_ptr<asio::thread_pool>& pool, std::chrono::milliseconds bound);

} // namespace sorvan
