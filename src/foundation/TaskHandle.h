#pragma once

#include "foundation/CancellationLink.h"
#include "foundation/Gate.h"
#include "foundation/Task.h"

#include <asio/bind_cancellation_slot.hpp>
#include <asio/co_spawn.hpp>

#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <variant>

namespace sorvan {

namespace detail {

template<class T>
struct TaskState {
    explicit TaskState(const Executor& executor)
        : link(std::make_shared<CancellationLink>(executor))
    {
    }

    void finish(std::exception_ptr failure, std::optional<StoredValue<T>> result)
    {
        {
            const std::lock_guard lock(mutex);
            error = std::move(failure);
            value = std::move(result);
            finished = true;
        }
        done.open();
    }

    // Returns the value or rethrows; only once finished.
    T outcome() const
    {
        const std::lock_guard lock(mutex);
        if (!finished)
            throw std::logic_error("TaskHandle: the task has not finished");
        if (error)
            std::rethrow_exception(error);
        if constexpr (!std::is_void_v<T>)
            return *value;
    }

    std::shared_ptr<CancellationLink> link;
    Gate done;
    mutable std::mutex mutex;
    bool finished = false;
    std::exception_ptr error;
    std::optional<StoredValue<T>> value;
};

} // namespace detail

// The owner's handle on a task started with spawn(). Dropping it neither cancels nor stops
// the task. Copies refer to the same task; all members are thread-safe.
template<class T = void>
class TaskHandle {
public:
    TaskHandle() = default;
    explicit TaskHandle(std::shared_ptr<detail::TaskState<T>> state) : state_(std::move(state)) {}

    bool isValid() const { return state_ != nullptr; }

    // Whether both handles are of the same task.
    friend bool operator==(const TaskHandle& a, const TaskHandle& b) { return a.state_ == b.state_; }

    // Cancels the task (cooperatively, see Task.h). No effect once it has finished.
    void cancel() const
    {
        if (state_)
            state_->link->request();
    }

    bool isFinished() const
    {
        if (!state_)
            return false;
        const std::lock_guard lock(state_->mutex);
        return state_->finished;
    }

    // Waits until the task ends and returns its value or rethrows its error. Cancelling the
    // waiting task ends the wait with CancellationError; the awaited task runs on.
    Task<T> value() const { return valueOf(state_); }

    // The value of a finished task, or its error rethrown; std::logic_error before the end.
    T result() const { return state_->outcome(); }

private:
    // Static, so the wait holds the state rather than this handle.
    static Task<T> valueOf(std::shared_ptr<detail::TaskState<T>> state)
    {
        co_await state->done.wait();
        co_return state->outcome();
    }

    std::shared_ptr<detail::TaskState<T>> state_;
};

// Starts task on executor (which must be serial) and returns its owner's handle.
template<class T>
TaskHandle<T> spawn(const Executor& executor, Task<T> task)
{
    auto state = std::make_shared<detail::TaskState<T>>(executor);
    auto started = detail::runCooperatively(std::move(task), state->link, false);
    auto slot = state->link->slot();
    if constexpr (std::is_void_v<T>) {
        asio::co_spawn(executor, std::move(started),
            asio::bind_cancellation_slot(slot, [state](std::exception_ptr error) {
                state->finish(std::move(error), std::monostate{});
            }));
    } else {
        asio::co_spawn(executor, std::move(started),
            asio::bind_cancellation_slot(slot, [state](std::exception_ptr error, T value) {
                state->finish(error, error ? std::nullopt : std::optional<T>(std::move(value)));
            }));
    }
    return TaskHandle<T>(std::move(state));
}

} // namespace sorvan
