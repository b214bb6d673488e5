#pragma once

#include "foundation/Clock.h"
#include "foundation/TaskHandle.h"
#include "foundation/Observable.h"

#include <chrono>
#include <memory>
#include <optional>

namespace sorvan::sim {

class SimDesktop;

// The simulated desktop's own timer: it lands each change scripted to show late (a window an
// application opens some time after its launch, a write or flag that takes time) at its
// moment, and announces it, whether or not anything reads the desktop then. Without it such a
// change would show only when something next looks. It sleeps on the clock the desktop
// measures its moments against, until the earliest change due, and rearms after every change
// of the desktop. Runs on `executor` (serial); the clock must outlive it.
class SimDesktopTimer : public std::enable_shared_from_this<SimDesktopTimer> {
public:
    static std::shared_ptr<SimDesktopTimer> start(std::shared_ptr<SimDesktop> desktop, Executor executor, Clock& clock);
    ~SimDesktopTimer();
    SimDesktopTimer(const SimDesktopTimer&) = delete;
    SimDesktopTimer& operator=(const SimDesktopTimer&) = delete;

private:
    SimDesktopTimer(std::shared_ptr<SimDesktop> desktop, Executor executor, Clock& clock);

    // On the executor: lands what is due and sleeps until the next change, when that moved.
    void rearm();
    static Task<void> wakeAfter(std::weak_ptr<SimDesktopTimer> timer, Clock& clock, std::chrono::nanoseconds delay);

    std::shared_ptr<SimDesktop> desktop_;
    Executor executor_;
    Clock& clock_;
    ObservationToken changes_;
    TaskHandle<> wait_;
    std::optional<double> wakeAt_;  // the clock's uptime the wait ends at
};

} // namespace sorvan::sim
