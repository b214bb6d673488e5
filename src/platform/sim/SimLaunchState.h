#pragma once

#include "platform/sim/SimDesktopSetup.h"

#include <QUrl>

#include <chrono>
#include <vector>

namespace sorvan::sim {

// One request to open an application, as the system received it.
struct SimOpenRequest {
    QUrl url;
    bool activates = true;

    friend bool operator==(const SimOpenRequest&, const SimOpenRequest&) = default;
};

// A window an application was asked to show, and the moment it shows.
struct SimScheduledWindow {
    SimWindow window;
    std::chrono::nanoseconds dueAt{0};
};

// What opening applications left behind: the requests, and the windows still to come.
struct SimLaunchState {
    std::vector<SimOpenRequest> requests;
    std::vector<SimScheduledWindow> scheduledWindows;
};

} // namespace sorvan::sim
