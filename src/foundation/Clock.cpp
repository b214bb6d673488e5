#include "foundation/Clock.h"

namespace sorvan {

namespace {

// A beat of sleeps, one interval after each wait begins.
class SleepingBeat final : public ClockBeat {
public:
    SleepingBeat(Clock& clock, std::chrono::nanoseconds interval) : clock_(clock), interval_(interval) {}

    Task<void> next() override { return clock_.sleep(interval_); }

private:
    Clock& clock_;
    const std::chrono::nanoseconds interval_;
};

} // namespace

std::unique_ptr<ClockBeat> Clock::beat(std::chrono::nanoseconds interval)
{
    return std::make_unique<SleepingBeat>(*this, interval);
}

} // namespace sorvan
