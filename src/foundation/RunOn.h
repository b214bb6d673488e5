#pragma once

#include "foundation/CancellationLink.h"
#include "foundation/Task.h"

#include <asio/bind_cancellation_slot.hpp>
#include <asio/co_spawn.hpp>
#include <asio/post.hpp>
#include <asio/use_awaitable.hpp>

#include <concepts>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace sorvan {

// Runs task on target and resumes the caller on the caller's own executor with its result
// or error. Cancelling the caller while it waits cancels task (carried over to target's
// thread), and a caller that is already cancelled starts task cancelled.
template<class T>
Task<T> runOn(Executor target, Task<T> task)
{
    const asio::cancellation_state caller = co_await asio::this_coro::cancellation_state;
    auto link = std::make_shared<detail::CancellationLink>(target);
    const bool startCancelled = caller.cancelled() != asio::cancellation_type::none;
    // The caller's slot serves the operation it awaits next, which is this one; the
    // handler is removed again when the caller resumes.
    if (caller.slot().is_connected())
        caller.slot().assign([link](asio::cancellation_type) { link->request(); });
    auto done = asio::co_spawn(target, detail::runCooperatively(std::move(task), link, startCancelled),
        asio::bind_cancellation_slot(link->slot(), asio::use_awaitable));
    std::exception_ptr failure;
    std::optional<detail::StoredValue<T>> result;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await std::move(done);
            result.emplace();
        } else {
            result.emplace(co_await std::move(done));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // Asio may resume the caller inline, nested inside the handler that finished task on
    // target; one yield lets the caller go on with only its own executor running.
    co_await asio::post(co_await asio::this_coro::executor, asio::use_awaitable);
    if (failure)
        std::rethrow_exception(failure);
    if constexpr (!std::is_void_v<T>)
        co_return std::move(*result);
}

namespace detail {

template<class R>
struct TaskResult {
    using type = R;
    static constexpr bool isTask = false;
};

template<class T>
struct TaskResult<Task<T>> {
    using type = T;
    static constexpr bool isTask = true;
};

template<class F>
using InvokeResult = typename TaskResult<std::invoke_result_t<F&>>::type;

// Calls f where this task runs; a Task that f returns is awaited in the same frame, so a
// lambda coroutine's captures outlive it.
template<class F>
Task<InvokeResult<F>> invokeAsTask(F f)
{
    if constexpr (TaskResult<std::invoke_result_t<F&>>::isTask)
        co_return co_await std::invoke(f);
    else
        co_return std::invoke(f);
}

} // namespace detail

// Calls f on target and resumes the caller on its own executor with what f returns. When
// f returns a Task, that task is awaited on target; otherwise f runs there in one step.
// Cancellation behaves as in runOn.
template<class F>
    requires std::invocable<F&>
Task<detail::InvokeResult<F>> invokeOn(Executor target, F f)
{
    return runOn(std::move(target), detail::invokeAsTask(std::move(f)));
}

} // namespace sorvan
