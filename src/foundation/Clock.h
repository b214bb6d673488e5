#pragma once

#include "foundation/Task.h"

#include <QDateTime>

#include <chrono>
#include <memory>

namespace sorvan {

// A steady beat for a task that wakes at one rate for as long as it lives (a tick): next()
// ends at the beat's next moment. A moment that passed while nobody waited ends the next
// wait at once; moments missed beyond that are not made up. Cancellation ends a wait with
// CancellationError, as a sleep's. Used by one task at a time; it must not outlive its clock.
class ClockBeat {
public:
    virtual ~ClockBeat() = default;
    virtual Task<void> next() = 0;
};

// Every sleep, poll, time-out and animation step goes through a Clock, injected into the
// code that needs it: SystemClock in the program, VirtualClock in tests.
class Clock {
public:
    virtual ~Clock() = default;

    // Wall-clock time, in UTC. It may jump; measure durations with uptime().
    virtual QDateTime now() const = 0;

    // Monotonic seconds since an arbitrary origin, for durations and budgets.
    virtual double uptime() const = 0;

    // Suspends the current task for duration, then resumes it on its own executor. Ends at
    // once with CancellationError when the task is cancelled while sleeping (or already
    // was). A duration of zero or less only checks for cancellation.
    virtual Task<void> sleep(std::chrono::nanoseconds duration) = 0;

    // A beat every `interval`. By default each wait is a sleep of the interval; a clock with
    // repeating timers keeps one for the beat's whole life.
    virtual std::unique_ptr<ClockBeat> beat(std::chrono::nanoseconds interval);
};

} // namespace sorvan
