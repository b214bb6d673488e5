#include "foundation/SystemClock.h"

#include "foundation/CancellationError.h"
#include "foundation/QtExecutionContext.h"
#include "foundation/Wakeup.h"

#include <asio/redirect_error.hpp>
#include <asio/steady_timer.hpp>
#include <asio/this_coro.hpp>
#include <asio/use_awaitable.hpp>

#include <limits>
#include <memory>
#include <optional>
#include <typeinfo>
#include <utility>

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

// Longer waits than a Qt timer takes go to Asio's timers.
constexpr std::chrono::milliseconds longestQtTimer{std::numeric_limits<int>::max()};

// Stops the timer of a wait that ends without it: cancelled, or dropped with its task.
class TimerStop {
public:
    TimerStop(QtExecutionContext& context, int timer) : context_(context), timer_(timer) {}
    ~TimerStop()
    {
        if (timer_)
            context_.stopTimer(*timer_);
    }
    TimerStop(const TimerStop&) = delete;
    TimerStop& operator=(const TimerStop&) = delete;

    void fired() { timer_.reset(); }

private:
    QtExecutionContext& context_;
    std::optional<int> timer_;
};

Task<void> sleepFor(std::chrono::nanoseconds duration)
{
    co_await checkCancellation();
    if (duration <= std::chrono::nanoseconds::zero())
        co_return;
    const Executor executor = co_await asio::this_coro::executor;
    const auto rounded = std::chrono::ceil<std::chrono::milliseconds>(duration);
    // On the Qt thread the wait is a timer of that thread's own loop, whose event resumes the
    // task at once: one wake-up of the thread that runs it, where an Asio timer would first
    // wake Asio's timer thread and then post back. Rounded up, so it never ends early.
    // (Asio's target() does not check the type; target_type() does.)
    if (executor.target_type() == typeid(QtExecutor) && rounded <= longestQtTimer) {
        QtExecutionContext& context = executor.target<QtExecutor>()->context();
        const auto wakeup = std::make_shared<detail::Wakeup>();
        if (const std::optional<int> timer = context.startTimer(rounded, [wakeup] { wakeup->wakeHere(); })) {
            TimerStop stop(context, *timer);
            const bool woken = co_await wakeup->wait();
            if (!woken)
                throw CancellationError();
            stop.fired();
            co_return;
        }
    }
    asio::steady_timer timer(executor, duration);
    asio::error_code error;
    // The task's cancellation slot cancels this wait, which then reports operation_aborted.
    co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, error));
    if (error)
        throw CancellationError();
}

// A beat of one repeating Qt timer, started by the first wait on the Qt thread. Its moments
// wake the waiting task from the timer's event; one that finds nobody waiting is kept for the
// next wait. Off the Qt thread, or without a timer, each wait is a sleep.
class QtTimerBeat final : public ClockBeat {
public:
    explicit QtTimerBeat(std::chrono::nanoseconds interval) : interval_(interval) {}
    ~QtTimerBeat() override
    {
        // The beat goes with its task's frame, before the context does or while it drops the
        // frame; a context going refuses the stop by itself.
        if (timer_)
            context_->stopTimer(*timer_);
    }
    QtTimerBeat(const QtTimerBeat&) = delete;
    QtTimerBeat& operator=(const QtTimerBeat&) = delete;

    Task<void> next() override
    {
        co_await checkCancellation();
        if (!timer_) {
            const Executor executor = co_await asio::this_coro::executor;
            const auto rounded = std::chrono::ceil<std::chrono::milliseconds>(interval_);
            if (executor.target_type() == typeid(QtExecutor) && rounded > std::chrono::milliseconds::zero()
                && rounded <= longestQtTimer) {
                context_ = &executor.target<QtExecutor>()->context();
                timer_ = context_->startRepeatingTimer(rounded, [state = state_] {
                    if (std::shared_ptr<detail::Wakeup> waiting = std::exchange(state->waiting, nullptr))
                        waiting->wakeHere();
                    else
                        state->missed = true;
                });
            }
            if (!timer_) {
                co_await sleepFor(interval_);
                co_return;
            }
        }
        if (std::exchange(state_->missed, false))
            co_return;
        const auto wakeup = std::make_shared<detail::Wakeup>();
        state_->waiting = wakeup;
        const bool woken = co_await wakeup->wait();
        if (!woken) {
            state_->waiting.reset();
            throw CancellationError();
        }
    }

private:
    // Shared with the timer's callback, which the context may hold a moment longer.
    struct State {
        std::shared_ptr<detail::Wakeup> waiting;
        bool missed = false;
    };
    const std::chrono::nanoseconds interval_;
    const std::shared_ptr<State> state_ = std::make_shared<State>();
    QtExecutionContext* context_ = nullptr;
    std::optional<int> timer_;
};

} // namespace

std::unique_ptr<ClockBeat> SystemClock::beat(std::chrono::nanoseconds interval)
{
    return std::make_unique<QtTimerBeat>(interval);
}

Task<void> SystemClock::sleep(std::chrono::nanoseconds duration)
{
    // Free function: the sleep must not need this clock once it has started.
    return sleepFor(duration);
}

} // namespace sorvan
