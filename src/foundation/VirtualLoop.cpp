/*
 * Alternates between running ready handlers and jumping the clock to the next deadline, so time
 * moves only when nothing is runnable. Both run methods share drive(), with or without a time
 * bound.
 */
#include "foundation/VirtualLoop.h"

#include <algorithm>
#include <string>

namespace sorvan {

VirtualLoop::VirtualLoop(std::size_t stepLimit)
    : stepLimit_(stepLimit)
    , context_(1)
{
}

void VirtualLoop::runUntilIdle()
{
    drive(std::nullopt);
}

void VirtualLoop::runFor(VirtualClock::Duration duration)
{
    const auto step = std::max(duration, VirtualClock::Duration::zero());
    const auto room = VirtualClock::Duration::max() - clock_.elapsed();
    const auto until = step > room ? VirtualClock::Duration::max() : clock_.elapsed() + step;
    drive(until);
    // drive() leaves the clock at the last wake-up it served: starting from zero with one sleeper
    // due at 3 s, runFor(5 s) returns from it at 3 s, and this adds the rest.
    clock_.advanceTo(until);
}

void VirtualLoop::drive(std::optional<VirtualClock::Duration> until)
{
    for (std::size_t steps = 0;; ++steps) {
        if (steps == stepLimit_)
            throw std::runtime_error("VirtualLoop: still busy after " + std::to_string(stepLimit_)
                                     + " steps; does a task loop forever?");
        // An io_context stops when it runs out of work and must be restarted to run more.
        context_.restart();
        if (context_.poll_one() > 0)
            continue;
        const auto next = clock_.nextWakeUp();
        if (!next || (until && *next > *until))
            return;
        clock_.advanceTo(*next);
    }
}

} // namespace sorvan
