/*
 * Keeps simulated time as an elapsed count and a map of sleeping tasks ordered by deadline, both
 * guarded by one mutex. A sleep enters itself in the map and suspends on a Wakeup; advanceTo()
 * raises the count, takes the due entries out and wakes them. A suspended sleep shares ownership
 * of this state, so it does not need the clock object to live on.
 */
#include "foundation/VirtualClock.h"

#include "foundation/CancellationError.h"
#include "foundation/Wakeup.h"


#include <cstdint>
#include <limits>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace sorvan {

struct VirtualClock::State {
    // Deadline, then the order in which the sleeps began.
    using Key = std::pair<Duration, std::uint64_t>;

    QDateTime start;
    double startUptime = 0;
    mutable std::mutex mutex;
    Duration elapsed{0};
    std::uint64_t nextSequence = 0;
    // Weak: a sleep whose task was destroyed unwoken (its loop went away) must not keep
    // its timer alive past its execution context.
    std::map<Key, std::weak_ptr<detail::Wakeup>> sleepers;

    // The caller holds the mutex. Without this step an entry left by a destroyed task would still
    // count as a sleeper and give nextWakeUp() a deadline nobody waits for.
    void pruneLocked()
    {
        std::erase_if(sleepers, [](const auto& entry) { return entry.second.expired(); });
    }
};

QDateTime VirtualClock::defaultStart()
{
    return QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
}

VirtualClock::VirtualClock(QDateTime start, double startUptime)
    : state_(std::make_shared<State>())
{
    state_->start = std::move(start);
    state_->startUptime = startUptime;
}

QDateTime VirtualClock::now() const
{
    const std::lock_guard lock(state_->mutex);
    // Drops the fraction of a millisecond: 1.9 ms elapsed reads as start + 1 ms, while uptime()
    // keeps it.
    return state_->start.addMSecs(std::chrono::duration_cast<std::chrono::milliseconds>(state_->elapsed).count());
}

double VirtualClock::uptime() const
{
    const std::lock_guard lock(state_->mutex);
    return state_->startUptime + std::chrono::duration<double>(state_->elapsed).count();
}

VirtualClock::Duration VirtualClock::elapsed() const
{
    const std::lock_guard lock(state_->mutex);
    return state_->elapsed;
}

std::optional<VirtualClock::Duration> VirtualClock::nextWakeUp() const
{
    const std::lock_guard lock(state_->mutex);
    state_->pruneLocked();
    if (state_->sleepers.empty())
        return std::nullopt;
    return state_->sleepers.begin()->first.first;
}

std::size_t VirtualClock::sleeperCount() const
{
    const std::lock_guard lock(state_->mutex);
    state_->pruneLocked();
    return state_->sleepers.size();
}

void VirtualClock::advanceTo(Duration to)
{
    std::vector<std::weak_ptr<detail::Wakeup>> due;
    {
        const std::lock_guard lock(state_->mutex);
        if (to > state_->elapsed)
            state_->elapsed = to;
        // The largest sequence number makes the bound include sleeps due exactly now: at 8 s, the
        // keys {8 s, 0} and {8 s, 7} both lie before end.
        auto end = state_->sleepers.upper_bound({state_->elapsed, std::numeric_limits<std::uint64_t>::max()});
        for (auto it = state_->sleepers.begin(); it != end; ++it)
            due.push_back(it->second);
        state_->sleepers.erase(state_->sleepers.begin(), end);
    }
    // Runs after the mutex is released, so waking a task never happens under the clock's lock.
    for (const auto& sleeper : due) {
        if (const auto waiter = sleeper.lock())
            waiter->wake();
    }
}

Task<void> VirtualClock::sleep(Duration duration)
{
    return sleepOn(state_, duration);
}

Task<void> VirtualClock::sleepOn(std::shared_ptr<State> state, Duration duration)
{
    co_await checkCancellation();
    if (duration <= Duration::zero())
        co_return;
    auto waiter = std::make_shared<detail::Wakeup>();
    State::Key key;
    {
        const std::lock_guard lock(state->mutex);
        // Saturates, so sleeping "forever" cannot overflow.
        const auto room = Duration::max() - state->elapsed;
        // At 5 s elapsed, a 3 s sleep gets the deadline 8 s. The sequence number keeps equal
        // deadlines apart, so the erase below removes this sleep's entry alone.
        key = {duration > room ? Duration::max() : state->elapsed + duration, state->nextSequence++};
        state->sleepers.emplace(key, waiter);
    }
    const bool woken = co_await waiter->wait();
    if (woken)
        co_return;
    {
        const std::lock_guard lock(state->mutex);
        // advanceTo() may have taken the entry out already; erasing an absent key does nothing.
        state->sleepers.erase(key);
    }
    throw CancellationError();
}

} // namespace sorvan
