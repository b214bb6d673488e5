#pragma once

#include "foundation/Clock.h"
#include "foundation/Task.h"
#include "foundation/TaskHandle.h"

#include <asio/bind_cancellation_slot.hpp>
#include <asio/co_spawn.hpp>
#include <asio/experimental/awaitable_operators.hpp>
#include <asio/post.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <exception>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

namespace sorvan {

class WorkspaceSessionController;

namespace WorkspaceSessionTasks {

inline qint64 milliseconds(std::chrono::nanoseconds duration)
{
    return static_cast<qint64>(std::chrono::duration_cast<std::chrono::milliseconds>(duration).count());
}

// A wait's own bound, cut to what is left of a share that ends at `deadline` (clock uptime).
inline std::chrono::nanoseconds within(const Clock& clock, std::chrono::nanoseconds bound, double deadline)
{
    const double left = std::clamp(deadline - clock.uptime(), 0.0, std::chrono::duration<double>(bound).count());
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(left));
}

// Calls `body` with the controller and the arguments when it takes them, else with the
// controller alone.
template<class Body, class... Arguments>
void callWith(const Body& body, WorkspaceSessionController& self, Arguments&&... arguments)
{
    if constexpr (std::is_invocable_v<const Body&, WorkspaceSessionController&, Arguments...>)
        body(self, std::forward<Arguments>(arguments)...);
    else
        body(self);
}

// Runs `body` on the controller while it lives, with the callback's arguments when it takes
// them; a callback handed out holds the controller weakly.
template<class Body>
auto whileAlive(const std::weak_ptr<WorkspaceSessionController>& weak, Body body)
{
    return [weak, body = std::move(body)](auto&&... arguments) {
        if (const auto self = weak.lock())
            callWith(body, *self, std::forward<decltype(arguments)>(arguments)...);
    };
}

// A task of the controller's (or of one of its parts) that holds it until the body has ended;
// a result is dropped.
template<class Owner, class Result>
Task<void> keepingAlive([[maybe_unused]] std::shared_ptr<Owner> self, Task<Result> body)
{
    co_await std::move(body);
}

// Waits for a task to end, whatever it ends with: its outcome was reported by the task itself.
// A cancellation of the waiting task is its own, and ends the wait with CancellationError.
inline Task<void> waitForEnd(TaskHandle<void> task)
{
    bool failed = false;
    try {
        co_await task.value();
    } catch (...) {
        failed = true;
    }
    if (failed)
        co_await checkCancellation();
}

// waitForEnd for `bound` of `clock` at the most: true when the task ended in time, false when
// the bound passed first (the task runs on; the caller decides what to do about it). A
// cancellation of the waiting task ends the wait with CancellationError.
inline Task<bool> waitForEnd(TaskHandle<void> task, Clock& clock, std::chrono::nanoseconds bound)
{
    using namespace asio::experimental::awaitable_operators;
    if (task.isFinished())
        co_return true;
    std::exception_ptr failure;
    bool ended = false;
    try {
        const auto first = co_await (waitForEnd(std::move(task)) || clock.sleep(bound));
        ended = first.index() == 0;
    } catch (...) {
        failure = std::current_exception();
    }
    // Both waits fail only when the waiting task itself was cancelled.
    if (failure) {
        co_await checkCancellation();
        std::rethrow_exception(failure);
    }
    co_return ended;
}

// Waits for a task's value as TaskHandle::value() does, but a cancellation of the waiting
// task does not end the wait: for the clean-up a cancelled owner still has to see through.
template<class T>
Task<T> valueDespiteCancellation(TaskHandle<T> task)
{
    // The wait runs as a coroutine of its own that no cancellation slot reaches.
    const Executor here = co_await asio::this_coro::executor;
    auto unreachable = asio::bind_cancellation_slot(asio::cancellation_slot(), asio::use_awaitable);
    std::exception_ptr failure;
    std::optional<detail::StoredValue<T>> result;
    try {
        if constexpr (std::is_void_v<T>) {
            co_await asio::co_spawn(here, task.value(), unreachable);
            result.emplace();
        } else {
            result.emplace(co_await asio::co_spawn(here, task.value(), unreachable));
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // As runOn does: never go on nested inside the handler that ended the wait.
    co_await asio::post(here, asio::use_awaitable);
    if (failure)
        std::rethrow_exception(failure);
    if constexpr (!std::is_void_v<T>)
        co_return std::move(*result);
}

} // namespace WorkspaceSessionTasks
} // namespace sorvan
