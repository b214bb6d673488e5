#pragma once

#include <asio/any_io_executor.hpp>
#include <asio/awaitable.hpp>

#include <type_traits>
#include <variant>

// Sorvan's runtime in one paragraph (details in each header):
// - An async function returns Task<T>. Tasks run on an Executor; actors use a strand
//   (Actor.h), everything user-facing uses the main executor (MainExecutor.h).
// - Start a task with spawn() (TaskHandle.h), children with TaskGroup or whenAll
//   (TaskGroup.h), and hop to another executor with runOn()/invokeOn() (RunOn.h). Do not
//   call asio::co_spawn directly: these helpers make cancellation cooperative and
//   thread-safe, as described below.
// - Cancellation is Asio's per-operation cancellation slot, nothing else. A task is
//   cancelled by whoever owns it: TaskHandle::cancel(), a cancelled TaskGroup, or any Asio
//   cancellation signal bound to the operation that awaits it (parallel_group, operator||).
//   Cancellation is cooperative: the task keeps running, isCancelled() becomes true, and
//   every cancellable wait (Clock::sleep, Gate::wait, checkCancellation) ends at once with
//   CancellationError. Awaiting an actor or another executor carries the cancellation along.
// - Only serial executors (strands, the main executor, a single-threaded loop) run tasks.
// - A result that crosses executors (spawn, runOn, task groups) must be default-
//   constructible, as Asio's co_spawn requires.
//
// Two g++ 12 coroutine faults every coroutine must steer around (both corrupt the heap at
// run time; clang is fine):
// - A co_await in an if/while condition (`if (co_await f())`, also negated or compared), or
//   anywhere inside an operand of ?:, && or || (also deep in it: `a ? x : g(co_await f())`),
//   is miscompiled (a ?: frees its result before it is read). Name the result:
//   `const bool ok = co_await f(); if (ok)`, or declare it in the condition:
//   `while (auto item = co_await next())`.
// - A lambda with captures, or any brace-initialised value (`T{...}`, `{...}`, also the
//   declared variable's own `T x{co_await f()}`), in a full-expression that holds a co_await
//   is destroyed twice. Name it in a statement of its own first: `auto body = [p] {...};
//   co_await invokeOn(ex, std::move(body));`. Temporaries from ordinary calls are fine.
// tests/coroutine-rules checks both over the tree; the sanitizer build
// (-DSORVAN_SANITIZE=ON) catches what slips past it in tests.
namespace sorvan {

template<class T = void>
using Task = asio::awaitable<T>;

using Executor = asio::any_io_executor;

namespace detail {

// A task's result as a value: void becomes std::monostate.
template<class T>
using StoredValue = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

} // namespace detail

// Throws CancellationError when the current task has been cancelled.
Task<void> checkCancellation();

// Whether the current task has been cancelled; the task decides what to do about it.
Task<bool> isCancelled();

// Lets other ready work of the current executor run, then resumes on it.
Task<void> yieldNow();

} // namespace sorvan
