/*
 * Stores what the sleep threw, then drops it if it is a cancellation and rethrows it otherwise,
 * after the handler has ended.
 */
#include "system/finder/FinderVerificationPause.h"

#include "foundation/CancellationError.h"

#include <exception>

namespace sorvan {

Task<void> verificationPause(Clock& clock, std::chrono::nanoseconds duration)
{
    std::exception_ptr failure;
    try {
        co_await clock.sleep(duration);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && !isCancellation(failure))
        std::rethrow_exception(failure);
}

} // namespace sorvan
