#pragma once

#include "foundation/CancellationError.h"
#include "foundation/Task.h"

#include <asio/cancellation_signal.hpp>
#include <asio/dispatch.hpp>
#include <asio/error.hpp>
#include <asio/post.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include <memory>
#include <system_error>

// Qt defines `emit` as an empty macro, which would swallow Asio's cancellation_signal::emit.
#pragma push_macro("emit")
#undef emit

namespace sorvan::detail {

// The cancellation signal of one started task, owned together with it. Asio's signals are
// not thread-safe, so a request from anywhere is carried onto the task's executor first.
class CancellationLink : public std::enable_shared_from_this<CancellationLink> {
public:
    explicit CancellationLink(Executor executor) : executor_(std::move(executor)) {}

    // The slot to bind to the operation that starts the task.
    asio::cancellation_slot slot() { return signal_.slot(); }

    // Cancels the task; callable from any thread. On the task's own executor it takes
    // effect before this returns.
    void request()
    {
        asio::dispatch(executor_, [self = shared_from_this()] { self->emitHere(); });
    }

    // Cancels the task; only on the task's executor.
    void emitHere() { signal_.emit(asio::cancellation_type::terminal); }

private:
    Executor executor_;
    asio::cancellation_signal signal_;
};

// Runs a started task the way every Sorvan task runs: cancellation is cooperative (Asio
// does not throw at every co_await of a cancelled task, only cancellable waits end), and a
// cancellation reported by a raw Asio operation surfaces as CancellationError.
// startCancelled: the task inherits a cancellation that happened before it started.
// It first yields, so its code never runs nested inside the handler that started it (an
// actor's strand would otherwise still be marked as running while another's code runs).
template<class T>
Task<T> runCooperatively(Task<T> task, std::shared_ptr<CancellationLink> link, bool startCancelled)
{
    co_await asio::this_coro::throw_if_cancelled(false);
    if (startCancelled)
        link->emitHere();
    co_await asio::post(co_await asio::this_coro::executor, asio::use_awaitable);
    const asio::cancellation_state state = co_await asio::this_coro::cancellation_state;
    try {
        co_return co_await std::move(task);
    } catch (const std::system_error& error) {
        if (error.code() == asio::error::operation_aborted
            && state.cancelled() != asio::cancellation_type::none)
            throw CancellationError();
        throw;
    }
}

} // namespace sorvan::detail

#pragma pop_macro("emit")
