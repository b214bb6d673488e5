#pragma once

#include "foundation/Clock.h"

namespace sorvan {

// Real time: the system's UTC time, a monotonic uptime and steady timers.
class SystemClock final : public Clock {
public:
    QDateTime now() const override;
    double uptime() const override;
    Task<void> sleep(std::chrono::nanoseconds duration) override;
    // On the Qt thread, one repeating timer of that thread's loop for the beat's whole life;
    // elsewhere, sleeps.
    std::unique_ptr<ClockBeat> beat(std::chrono::nanoseconds interval) override;
};

} // namespace sorvan
