#pragma once

#include "foundation/Observable.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace sorvan::sim {

class SimDesktop;

// The simulated window server's change count: one more for every change the desktop
// announces, so that a reader can tell in one load that nothing changed since it last looked.
// Readable from any thread.
class SimDesktopChangeCount {
public:
    explicit SimDesktopChangeCount(const std::shared_ptr<SimDesktop>& desktop);
    SimDesktopChangeCount(const SimDesktopChangeCount&) = delete;
    SimDesktopChangeCount& operator=(const SimDesktopChangeCount&) = delete;

    std::uint64_t count() const { return count_->load(std::memory_order_acquire); }

private:
    // Shared with the observer, which may still run on another thread while this goes.
    std::shared_ptr<std::atomic<std::uint64_t>> count_ = std::make_shared<std::atomic<std::uint64_t>>(0);
    ObservationToken changes_;
};

} // namespace sorvan::sim
