#include "foundation/SystemClock.h"

#include "foundation/CancellationError.h"

#include <asio/redirect_error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

namespace sorvan {

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTimeUtc();
}

double SystemClock::uptime() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

namespace {

Task<void> sleepFor(std::chrono::nanoseconds duration)
{
    co_await checkCancellation();
    if (duration <= std::chrono::nanoseconds::zero())
        co_return;
    asio::steady_timer timer(co_await asio::this_coro::executor, duration);
    asio::error_code error;
    // The task's cancellation slot cancels this wait, which then reports operation_aborted.
    co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, error));
    if (error)
        throw CancellationError();
}

} // namespace

Task<void> SystemClock::sleep(std::chrono::nanoseconds duration)
{
    // Free function: the sleep must not need this clock once it has started.
    return sleepFor(duration);
}

} // namespace sorvan
