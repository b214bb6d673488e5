#pragma once

#include "foundation/CancellationLink.h"
#include "foundation/Task.h"
#include "foundation/Wakeup.h"

#include <asio/bind_cancellation_slot.hpp>
#include <asio/bind_executor.hpp>
#include <asio/co_spawn.hpp>
#include <asio/post.hpp>
#include <asio/this_coro.hpp>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace sorvan {

namespace detail {

// The shared part of a task group. It lives on the owner's executor: children run there
// (and may hop elsewhere), their completions are queued there, and only the owner calls in.
template<class Value>
class TaskGroupState : public std::enable_shared_from_this<TaskGroupState<Value>> {
public:
    struct Outcome {
        std::exception_ptr error;
        std::optional<Value> value;
    };

    explicit TaskGroupState(Executor executor) : executor_(std::move(executor)) {}

    void spawn(Task<Value> child)
    {
        const std::uint64_t id = nextId_++;
        auto link = std::make_shared<CancellationLink>(executor_);
        running_.emplace(id, link);
        auto handler = [ending = ChildEnding(this->weak_from_this(), id, executor_), id](std::exception_ptr error,
                                                                                    Value value) mutable {
            if (const auto self = ending.release())
                self->childFinished(id, error ? Outcome{error, std::nullopt} : Outcome{nullptr, std::move(value)});
        };
        asio::co_spawn(executor_, runCooperatively(std::move(child), link, cancelled_),
            asio::bind_cancellation_slot(link->slot(), asio::bind_executor(executor_, std::move(handler))));
    }

    void cancelAll()
    {
        cancelled_ = true;
        // A copy: emitting never finishes a child inline today, but must not be able to
        // change the map under the loop.
        std::vector<std::shared_ptr<CancellationLink>> links;
        for (const auto& entry : running_)
            links.push_back(entry.second);
        for (const auto& link : links)
            link->emitHere();
    }

    bool isEmpty() const { return running_.empty() && finished_.empty(); }

    // The next outcome in completion order; none when no child is left. A cancellation of
    // the awaiting task cancels every child, whose outcomes then follow as usual.
    static Task<std::optional<Outcome>> nextOutcome(std::shared_ptr<TaskGroupState> self)
    {
        const bool cancelled = co_await isCancelled();
        if (cancelled)
            self->cancelAll();
        while (self->finished_.empty()) {
            if (self->running_.empty())
                co_return std::nullopt;
            self->waiter_ = std::make_shared<Wakeup>();
            const auto waiter = self->waiter_;
            const bool woken = co_await waiter->wait();
            if (!woken)
                self->cancelAll();
            self->waiter_.reset();
        }
        Outcome outcome = std::move(self->finished_.front());
        self->finished_.pop_front();
        co_return outcome;
    }

private:
    // A child's completion. One destroyed without being called belongs to a child dropped unrun
    // (the executor it had hopped to closed, as the main loop's does at quit): the group hears
    // of it as a cancellation, on its own executor, instead of waiting for it forever.
    class ChildEnding {
    public:
        ChildEnding(std::weak_ptr<TaskGroupState> state, std::uint64_t id, Executor executor)
            : state_(std::move(state)), id_(id), executor_(std::move(executor))
        {
        }
        ChildEnding(ChildEnding&& other) noexcept
            : state_(std::move(other.state_)), id_(other.id_), executor_(other.executor_), armed_(std::exchange(other.armed_, false))
        {
        }
        ChildEnding& operator=(ChildEnding&&) = delete;
        ChildEnding(const ChildEnding&) = delete;
        ~ChildEnding()
        {
            if (!armed_)
                return;
            asio::post(executor_, [state = std::move(state_), id = id_] {
                if (const auto self = state.lock())
                    self->childFinished(id, Outcome{std::make_exception_ptr(CancellationError()), std::nullopt});
            });
        }
        // The group, for the completion that is called; it is told nothing more.
        std::shared_ptr<TaskGroupState> release()
        {
            armed_ = false;
            return state_.lock();
        }

    private:
        std::weak_ptr<TaskGroupState> state_;
        std::uint64_t id_;
        Executor executor_;
        bool armed_ = true;
    };

    void childFinished(std::uint64_t id, Outcome outcome)
    {
        if (running_.erase(id) == 0)
            return;
        finished_.push_back(std::move(outcome));
        if (waiter_)
            waiter_->wake();
    }

    Executor executor_;
    std::uint64_t nextId_ = 0;
    bool cancelled_ = false;
    std::map<std::uint64_t, std::shared_ptr<CancellationLink>> running_;
    std::deque<Outcome> finished_;
    std::shared_ptr<Wakeup> waiter_;
};

template<class T>
Task<StoredValue<T>> storingValue(Task<T> task)
{
    if constexpr (std::is_void_v<T>) {
        co_await std::move(task);
        co_return std::monostate{};
    } else {
        co_return co_await std::move(task);
    }
}

} // namespace detail

// Children of one owner task, whose results the owner takes in completion order.
//
//     TaskGroup<int> group(co_await asio::this_coro::executor);
//     for (auto id : ids) group.spawn(read(id));
//     while (auto value = co_await group.next()) use(*value);
//
// (A void group's next() says whether a child ended: `while (const bool more = co_await
// group.next())`; keep the declaration, see Task.h on g++ 12.) A child's result type must
// be default-constructible (Task.h).
// Children run on the owner's executor and interleave at their awaits; they can hop to
// actors. Use a group from its owner task only. next() rethrows a child's error; cancelling
// the owner while it awaits next() or waitAll() cancels every child. Destroying the group
// cancels the children still running without waiting for them, so children must own (or
// weakly hold) what they touch; await waitAll() to know they have ended.
template<class T>
class TaskGroup {
public:
    using Value = detail::StoredValue<T>;

    explicit TaskGroup(Executor executor)
        : state_(std::make_shared<detail::TaskGroupState<Value>>(std::move(executor)))
    {
    }

    ~TaskGroup()
    {
        if (state_)
            state_->cancelAll();
    }

    TaskGroup(TaskGroup&&) noexcept = default;
    TaskGroup& operator=(TaskGroup&&) = delete;
    TaskGroup(const TaskGroup&) = delete;
    TaskGroup& operator=(const TaskGroup&) = delete;

    // Starts a child; a child added after cancelAll() starts cancelled.
    void spawn(Task<T> child) { state_->spawn(detail::storingValue(std::move(child))); }

    // Cancels every running child and every child spawned later.
    void cancelAll() { state_->cancelAll(); }

    // No child running, no result left to take.
    bool isEmpty() const { return state_->isEmpty(); }

    // The next child's value in completion order (true for void children), or its error
    // rethrown; none (false) once every child has been taken.
    auto next()
    {
        if constexpr (std::is_void_v<T>)
            return nextDone(state_);
        else
            return nextValue(state_);
    }

    // Awaits every remaining child, dropping their values. The first error cancels the other
    // children and is rethrown once they have all ended.
    Task<void> waitAll() { return waitAllOf(state_); }

private:
    using State = detail::TaskGroupState<Value>;

    static Task<std::optional<Value>> nextValue(std::shared_ptr<State> state)
    {
        auto outcome = co_await State::nextOutcome(state);
        if (!outcome)
            co_return std::nullopt;
        if (outcome->error)
            std::rethrow_exception(outcome->error);
        co_return std::move(outcome->value);
    }

    static Task<bool> nextDone(std::shared_ptr<State> state)
    {
        auto outcome = co_await State::nextOutcome(state);
        if (outcome && outcome->error)
            std::rethrow_exception(outcome->error);
        co_return outcome.has_value();
    }

    static Task<void> waitAllOf(std::shared_ptr<State> state)
    {
        std::exception_ptr first;
        while (auto outcome = co_await State::nextOutcome(state)) {
            if (outcome->error && !first) {
                first = outcome->error;
                state->cancelAll();
            }
        }
        if (first)
            std::rethrow_exception(first);
    }

    std::shared_ptr<State> state_;
};

// Runs every task as a child of the current task and returns their values in the order of
// tasks. The first error cancels the others and is rethrown once they have all ended;
// cancelling the caller cancels them all.
template<class T>
Task<std::vector<T>> whenAll(std::vector<Task<T>> tasks)
{
    TaskGroup<std::pair<std::size_t, T>> group(co_await asio::this_coro::executor);
    for (std::size_t index = 0; index < tasks.size(); ++index) {
        group.spawn([](std::size_t at, Task<T> task) -> Task<std::pair<std::size_t, T>> {
            co_return std::pair<std::size_t, T>(at, co_await std::move(task));
        }(index, std::move(tasks[index])));
    }
    std::vector<std::optional<T>> values(tasks.size());
    std::exception_ptr first;
    for (;;) {
        std::optional<std::pair<std::size_t, T>> done;
        try {
            done = co_await group.next();
        } catch (...) {
            if (!first) {
                first = std::current_exception();
                group.cancelAll();
            }
            continue;
        }
        if (!done)
            break;
        values[done->first] = std::move(done->second);
    }
    if (first)
        std::rethrow_exception(first);
    std::vector<T> result;
    result.reserve(values.size());
    for (auto& value : values)
        result.push_back(std::move(*value));
    co_return result;
}

// Runs every task as a child of the current task and returns when all have ended; errors
// and cancellation as in the other whenAll.
inline Task<void> whenAll(std::vector<Task<void>> tasks)
{
    TaskGroup<void> group(co_await asio::this_coro::executor);
    for (auto& task : tasks)
        group.spawn(std::move(task));
    co_await group.waitAll();
}

} // namespace sorvan
