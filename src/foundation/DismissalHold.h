#pragma once

#include "foundation/Gate.h"
#include "foundation/Task.h"

#include <chrono>
#include <memory>

namespace sorvan {

class Clock;

// Holds back something that goes by itself (a banner's message) while a person rests the
// pointer on it. Owned by shared_ptr: a waiting task keeps it. Main actor only.
class DismissalHold {
public:
    void setHeld(bool held);
    bool isHeld() const { return held_; }

    // Returns at once when not held; otherwise once released and `grace` has passed without a
    // new hold, so that what goes does not vanish as the pointer leaves it.
    static Task<void> waitUntilReleased(std::shared_ptr<DismissalHold> hold, Clock& clock,
                                        std::chrono::nanoseconds grace);

private:
    bool held_ = false;
    std::shared_ptr<Gate> release_;
};

} // namespace sorvan
