/*
 * Suspends tasks while a hold lasts, through a gate made for each hold and opened at its release.
 */
#include "foundation/DismissalHold.h"

#include "foundation/Clock.h"

namespace sorvan {

void DismissalHold::setHeld(bool held)
{
    // A repeated true would otherwise replace the gate and strand tasks waiting on the old one.
    if (held == held_)
        return;
    held_ = held;
    if (held) {
        release_ = std::make_shared<Gate>();
    } else if (release_) {
        release_->open();
        release_.reset();
    }
}

Task<void> DismissalHold::waitUntilReleased(std::shared_ptr<DismissalHold> hold, Clock& clock,
                                            std::chrono::nanoseconds grace)
{
    while (hold->held_) {
        const std::shared_ptr<Gate> release = hold->release_;
        co_await release->wait();
        // A hold renewed within the grace makes the loop wait again, on the new gate.
        co_await clock.sleep(grace);
    }
}

} // namespace sorvan
