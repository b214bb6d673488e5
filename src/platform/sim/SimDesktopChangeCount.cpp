/*
 * Counts a desktop's announced changes through an observer, atomically because announcements run
 * on the changing thread.
 */
#include "platform/sim/SimDesktopChangeCount.h"

#include "platform/sim/SimDesktop.h"

namespace sorvan::sim {

SimDesktopChangeCount::SimDesktopChangeCount(const std::shared_ptr<SimDesktop>& desktop)
    : changes_(desktop->observeChanges([count = count_] { count->fetch_add(1, std::memory_order_acq_rel); }))
{
}

} // namespace sorvan::sim
