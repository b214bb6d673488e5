#pragma once

#include "foundation/Observable.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace sorvan::platform {
class NotificationCenter;
}

namespace sorvan::sim {

class SimDesktop;

// Posts the shared workspace's notifications for changes of the simulated desktop on a
// notification centre, as the system posts them on the workspace's centre: the active-Space
// change when the current Space of any display changed. Posts for as long as it lives.
class SimWorkspaceNotifications {
public:
    SimWorkspaceNotifications(std::shared_ptr<SimDesktop> desktop, std::shared_ptr<platform::NotificationCenter> center);
    ~SimWorkspaceNotifications();
    SimWorkspaceNotifications(const SimWorkspaceNotifications&) = delete;
    SimWorkspaceNotifications& operator=(const SimWorkspaceNotifications&) = delete;

private:
    using CurrentSpaces = std::map<std::uint32_t, std::uint64_t>;  // by display

    // Shared with the change callback, which may run on any thread.
    struct State {
        std::mutex mutex;
        CurrentSpaces current;
    };

    static CurrentSpaces currentSpaces(const SimDesktop& desktop);

    ObservationToken changes_;
};

} // namespace sorvan::sim
