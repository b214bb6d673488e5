#pragma once

#include "foundation/Task.h"

#include <QDateTime>

#include <chrono>

namespace sorvan {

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
};

} // namespace sorvan
