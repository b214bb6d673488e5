#pragma once

#include <asio/execution/blocking.hpp>
#include <asio/execution/context.hpp>
#include <asio/execution_context.hpp>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace sorvan {

class QtExecutionContext;

namespace detail {

// One piece of work posted to the Qt thread.
class QtJob {
public:
    virtual ~QtJob() = default;
    virtual void run() = 0;
};

template<class F>
class QtJobOf final : public QtJob {
public:
    explicit QtJobOf(F function) : function_(std::move(function)) {}
    void run() override { std::move(function_)(); }

private:
    F function_;
};

} // namespace detail

// An Asio executor that runs work on the Qt thread of its context, always by posting into
// that thread's event loop (it never runs work inline). Wrap it in an Executor
// (asio::any_io_executor) like any other.
class QtExecutor {
public:
    explicit QtExecutor(QtExecutionContext& context) noexcept : context_(&context) {}

    asio::execution_context& query(asio::execution::context_t) const noexcept;

    QtExecutionContext& context() const noexcept { return *context_; }

    static constexpr asio::execution::blocking_t query(asio::execution::blocking_t) noexcept
    {
        return asio::execution::blocking.never;
    }

    QtExecutor require(asio::execution::blocking_t::never_t) const noexcept { return *this; }

    template<class F>
    void execute(F&& function) const;

    friend bool operator==(const QtExecutor&, const QtExecutor&) noexcept = default;

private:
    QtExecutionContext* context_;
};

// The execution context of the main actor in the program: work goes through posted events
// to an object of the thread that made the context (the Qt main thread). Asio timers on its
// executor are served by Asio's own timer thread, their completions posted back; the
// context's own timers (startTimer) are the thread's Qt timers, which SystemClock's sleeps
// use. Make and destroy it on that thread while its event loop can still run; work still
// pending at destruction is dropped, never run. Dropped work is destroyed on the Qt thread
// too, whichever thread posted it: what it holds (a task's frame, the windows that frame
// keeps) goes where it was made.
class QtExecutionContext final : public asio::execution_context {
public:
    QtExecutionContext();
    ~QtExecutionContext();

    QtExecutor get_executor() noexcept { return QtExecutor(*this); }

    // Runs job on the Qt thread by a posted event; callable from any thread.
    void post(std::unique_ptr<detail::QtJob> job);

    // Calls fire once, from a timer event of the Qt thread's loop, when duration has passed.
    // Only on the Qt thread: elsewhere, or once the context is going, there is no timer.
    std::optional<int> startTimer(std::chrono::milliseconds duration, std::function<void()> fire);

    // Calls fire every `interval` until stopped, from timer events of the Qt thread's loop: one
    // timer for a steady beat, instead of one made and released per wait. As startTimer, only
    // on the Qt thread.
    std::optional<int> startRepeatingTimer(std::chrono::milliseconds interval, std::function<void()> fire);

    // Stops a timer before it fires (a repeating one for good); one that has fired or gone is
    // ignored. On the Qt thread.
    void stopTimer(int timer);

    // Drops the work still pending, and all work posted from now on, on the Qt thread: what
    // that work holds goes now, while what it refers to (the program's services, the actors'
    // executor) is still there, not later with this object. Work another thread posts from now
    // on waits, never run, until the Qt thread destroys it (destroyDropped, or destroyDroppedWhile
    // while that thread waits for the others). The destructor does it too.
    void close();

    // On the Qt thread, once closed: destroys the work other threads have posted since.
    void destroyDropped();

    // On the Qt thread, once closed: runs `wait` on a thread of its own (the join of the
    // threads that still post here) and, until it returns, destroys on the Qt thread the work
    // they post meanwhile, as it comes; then what is left. What `wait` returned.
    bool destroyDroppedWhile(const std::function<bool()>& wait);

private:
    class Receiver;
    std::optional<int> start(std::chrono::milliseconds duration, std::function<void()> fire, bool repeating);
    // Whether the calling thread is the one that made the context.
    bool onQtThread() const { return std::this_thread::get_id() == qtThread_; }

    std::mutex mutex_;
    Receiver* receiver_;
    const std::thread::id qtThread_;
    bool closed_ = false;
    // Work posted from other threads once closed, waiting to be destroyed on the Qt thread.
    std::vector<std::unique_ptr<detail::QtJob>> dropped_;
    // Told of each dropped job, and of the end of destroyDroppedWhile's wait.
    std::condition_variable droppedChanged_;
    bool waitEnded_ = false;
};

template<class F>
void QtExecutor::execute(F&& function) const
{
    context_->post(std::make_unique<detail::QtJobOf<std::decay_t<F>>>(std::forward<F>(function)));
}

} // namespace sorvan
