#pragma once

#include "foundation/Clock.h"

namespace sorvan {

// Real time: the system's UTC time, a monotonic uptime and steady timers.
class SystemClock final : public Clock {
public:
    QDateTime now() const override;
    double uptime() const override;
    Task<void> sleep(std::chrono::nanoseconds duration) override;
};

} // namespace sorvan
