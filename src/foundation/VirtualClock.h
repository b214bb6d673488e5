#pragma once

#include "foundation/Clock.h"

#include <cstddef>
#include <memory>
#include <optional>

namespace sorvan {

// Test time: it stands still until a driver (usually VirtualLoop) moves it, and a sleep
// ends exactly when virtual time reaches its deadline. Sleepers are woken earliest first,
// equal deadlines in the order they began, so every run behaves the same. Thread-safe; a
// sleep holds the clock's state, so it is safe in any order of destruction.
class VirtualClock final : public Clock {
public:
    using Duration = std::chrono::nanoseconds;

    static QDateTime defaultStart();   // 2024-01-01T00:00:00Z
    static constexpr double defaultStartUptime = 1000.0;

    explicit VirtualClock(QDateTime start = defaultStart(), double startUptime = defaultStartUptime);

    QDateTime now() const override;
    double uptime() const override;
    Task<void> sleep(Duration duration) override;

    // Virtual time passed since the clock was made.
    Duration elapsed() const;

    // The earliest deadline of a waiting sleeper, as elapsed time; none when nobody sleeps.
    std::optional<Duration> nextWakeUp() const;
    std::size_t sleeperCount() const;

    // Moves time forward to `to` (never back) and wakes every sleeper due by then. The woken
    // tasks run when their executors next run ready work.
    void advanceTo(Duration to);

private:
    struct State;
    // Static, so a sleep holds the state rather than this clock.
    static Task<void> sleepOn(std::shared_ptr<State> state, Duration duration);

    std::shared_ptr<State> state_;
};

} // namespace sorvan
