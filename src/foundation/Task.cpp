#include "foundation/Task.h"

#include "foundation/CancellationError.h"

#include <asio/post.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

namespace sorvan {

Task<void> checkCancellation()
{
    // g++ 12 miscompiles a co_await used directly as an if/while condition: name it first.
    const bool cancelled = co_await isCancelled();
    if (cancelled)
        throw CancellationError();
}

Task<bool> isCancelled()
{
    const asio::cancellation_state state = co_await asio::this_coro::cancellation_state;
    co_return state.cancelled() != asio::cancellation_type::none;
}

Task<void> yieldNow()
{
    co_await asio::post(co_await asio::this_coro::executor, asio::use_awaitable);
}

} // namespace sorvan
