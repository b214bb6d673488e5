#pragma once

#include <QDateTime>

#include <chrono>
#include <functional>
#include <optional>

namespace sorvan::sim {

struct SimDesktopState;
struct SimWriteTiming;

// The time of the simulated desktop, against which changes scripted to show late are
// measured: the program's clock, or a test's virtual one. Without a clock, time stands still
// at zero and a change scripted to show after some time never does.
struct SimDesktopClock {
    std::function<std::chrono::nanoseconds()> now;  // monotonic
    std::function<QDateTime()> date;                // the wall-clock date, for launch dates
};

// The moment the desktop stands at.
std::chrono::nanoseconds simNow(const SimDesktopState& state);
// The date of that moment; without a clock, one fixed date.
QDateTime simDate(const SimDesktopState& state);
// The moment `delay` after `from`, saturating: a delay too long to count never comes. A
// negative delay counts as none.
std::chrono::nanoseconds momentAfter(std::chrono::nanoseconds from, std::chrono::nanoseconds delay);
// When a change accepted now with this timing shows: its moment for a change that waits for
// the clock, nothing for any other timing.
std::optional<std::chrono::nanoseconds> dueAt(const SimDesktopState& state, const SimWriteTiming& timing);

// Lands every change whose moment has come, earliest first: frame writes, flag changes and
// activations scripted to show after some time, and windows that applications open late.
// Runs before the model answers anything, so a late change shows to every reader alike,
// however often or seldom it reads. Returns whether anything landed.
bool settleDueChanges(SimDesktopState& state);
// The earliest moment at which a change scripted to show late is still to land; none when
// none waits (a change that never comes does not count).
std::optional<std::chrono::nanoseconds> earliestPendingChange(const SimDesktopState& state);
// Drops the window's record of frame writes once none is pending, so that settling looks
// over the writes still pending only, not every window ever written.
void simDropSettledWrites(SimDesktopState& state, std::uint32_t window);

} // namespace sorvan::sim
