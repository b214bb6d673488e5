/*
 * Keeps one sleeping task aimed at the desktop's next due change. Each announced change and each
 * wake-up leads to rearm(), which asks the desktop for the remaining time and replaces the sleep
 * if the moment moved. Callbacks and the task hold the timer weakly, so none of them keeps it
 * alive.
 */
#include "platform/sim/SimDesktopTimer.h"

#include "platform/sim/SimDesktop.h"

#include <asio/post.hpp>

#include <atomic>
#include <cmath>

namespace sorvan::sim {

std::shared_ptr<SimDesktopTimer> SimDesktopTimer::start(std::shared_ptr<SimDesktop> desktop, Executor executor,
                                                        Clock& clock)
{
    std::shared_ptr<SimDesktopTimer> timer(new SimDesktopTimer(std::move(desktop), std::move(executor), clock));
    // Announcements come from any thread, often in bursts: one post to the executor at a time.
    auto posted = std::make_shared<std::atomic<bool>>(false);
    // Subscribing here rather than in the constructor matters: a weak pointer needs the owning
    // shared_ptr to exist.
    timer->changes_ = timer->desktop_->observeChanges(
        [posted, weak = std::weak_ptr<SimDesktopTimer>(timer), executor = timer->executor_] {
            if (posted->exchange(true))
                return;
            asio::post(executor, [posted, weak] {
                // Cleared before rearming, so a change announced during rearm() posts again
                // instead of being lost.
                posted->store(false);
                if (const std::shared_ptr<SimDesktopTimer> alive = weak.lock())
                    alive->rearm();
            });
        });
    asio::post(timer->executor_, [weak = std::weak_ptr<SimDesktopTimer>(timer)] {
        if (const std::shared_ptr<SimDesktopTimer> alive = weak.lock())
            alive->rearm();
    });
    return timer;
}

SimDesktopTimer::SimDesktopTimer(std::shared_ptr<SimDesktop> desktop, Executor executor, Clock& clock)
    : desktop_(std::move(desktop)), executor_(std::move(executor)), clock_(clock)
{
}

SimDesktopTimer::~SimDesktopTimer()
{
    changes_.reset();
    wait_.cancel();
}

void SimDesktopTimer::rearm()
{
    const std::optional<std::chrono::nanoseconds> delay = desktop_->timeUntilNextChange();
    if (!delay) {
        wait_.cancel();
        wakeAt_.reset();
        return;
    }
    // At uptime 10.0 a delay of 0.5 s gives 10.5; another change at 10.2 finds 0.3 s left, the
    // same moment, and the sleep goes on.
    const double wakeAt = clock_.uptime() + std::chrono::duration<double>(*delay).count();
    // Already asleep until then (within a microsecond): nothing to change.
    if (wakeAt_ && !wait_.isFinished() && std::abs(*wakeAt_ - wakeAt) < 1e-6)
        return;
    wait_.cancel();
    wakeAt_ = wakeAt;
    wait_ = spawn(executor_, wakeAfter(weak_from_this(), clock_, *delay));
}

Task<void> SimDesktopTimer::wakeAfter(std::weak_ptr<SimDesktopTimer> timer, Clock& clock,
                                      std::chrono::nanoseconds delay)
{
    // Cancelled when rearmed for another moment or when the timer goes.
    co_await clock.sleep(delay);
    if (const std::shared_ptr<SimDesktopTimer> alive = timer.lock()) {
        // This task still counts as unfinished, so a remembered moment could make rearm() skip
        // starting the next wait.
        alive->wakeAt_.reset();
        alive->rearm();
    }
}

} // namespace sorvan::sim
