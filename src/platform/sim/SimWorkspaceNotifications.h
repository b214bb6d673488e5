#pragma once

#include "foundation/Observable.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <set>

namespace sorvan::platform {
class NotificationCenter;
}

namespace sorvan::sim {

class SimDesktop;

// Posts the shared workspace's notifications for changes of the simulated desktop on a
// notification centre, as the system posts them on the workspace's centre: the active-Space
// change when the current Space of any display changed, a launch for each process that
// started, a termination for each that quit (or was marked terminated), and an activation
// when another application became frontmost. Posts for as long as it lives.
class SimWorkspaceNotifications {
public:
    SimWorkspaceNotifications(std::shared_ptr<SimDesktop> desktop, std::shared_ptr<platform::NotificationCenter> center);
    ~SimWorkspaceNotifications();
    SimWorkspaceNotifications(const SimWorkspaceNotifications&) = delete;
    SimWorkspaceNotifications& operator=(const SimWorkspaceNotifications&) = delete;

private:
    // What the notifications report, as last seen.
    struct Seen {
        std::map<std::uint32_t, std::uint64_t> currentSpaces;  // by display
        std::set<std::int32_t> running;                         // not terminated
        std::int32_t frontmost = 0;

        friend bool operator==(const Seen&, const Seen&) = default;
    };

    // Shared with the change callback, which may run on any thread.
    struct State {
        std::mutex mutex;
        Seen seen;
    };

    static Seen see(const SimDesktop& desktop);

    ObservationToken changes_;
};

} // namespace sorvan::sim
