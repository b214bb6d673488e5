/*
 * Lets coroutines wait for a single opening, through a flag and a waiter list that the gate and
 * its waits share. waitOn checks the flag and registers under one lock, and open() sets the flag
 * and takes the list under the same lock, so no waiter slips between the two.
 */
#include "foundation/Gate.h"

#include "foundation/CancellationError.h"
#include "foundation/Wakeup.h"


#include <algorithm>
#include <mutex>
#include <vector>

namespace sorvan {

struct Gate::State {
    std::mutex mutex;
    bool open = false;
    std::vector<std::shared_ptr<detail::Wakeup>> waiters;
};

Gate::Gate()
    : state_(std::make_shared<State>())
{
}

void Gate::open()
{
    std::vector<std::shared_ptr<detail::Wakeup>> waiters;
    {
        const std::lock_guard lock(state_->mutex);
        state_->open = true;
        waiters.swap(state_->waiters);
    }
    // Woken after the lock is released, so whatever wake() runs can take the mutex.
    for (const auto& waiter : waiters)
        waiter->wake();
}

bool Gate::isOpen() const
{
    const std::lock_guard lock(state_->mutex);
    return state_->open;
}

Task<void> Gate::wait() const
{
    return waitOn(state_);
}

Task<void> Gate::waitOn(std::shared_ptr<State> state)
{
    auto waiter = std::make_shared<detail::Wakeup>();
    {
        const std::lock_guard lock(state->mutex);
        if (state->open)
            co_return;
        state->waiters.push_back(waiter);
    }
    const bool cancelled = co_await isCancelled();
    bool woken = false;
    if (!cancelled)
        woken = co_await waiter->wait();
    if (woken)
        co_return;
    {
        const std::lock_guard lock(state->mutex);
        // Erases nothing if open() has already taken the list.
        std::erase(state->waiters, waiter);
    }
    throw CancellationError();
}

} // namespace sorvan
