#pragma once

#include "foundation/Geometry.h"
#include "foundation/Observable.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

namespace sorvan::platform {
class NotificationCenter;
}

namespace sorvan::sim {

class SimDesktop;
struct SimDesktopSetup;

// Posts the system's notifications for changes of the simulated desktop, as the system posts
// them: on the workspace's centre the active-Space change (the current Space of any display
// changed) and an application's launch, quit, hide, unhide and activation; on the default
// centre, when one is given, the change of the screen parameters (a display added or
// removed, or its frame, visible frame or scale changed) and of the accessibility permission
// (the person turned Sorvan's switch in the system's settings). Posts for as long as it lives.
class SimWorkspaceNotifications {
public:
    SimWorkspaceNotifications(std::shared_ptr<SimDesktop> desktop,
                              std::shared_ptr<platform::NotificationCenter> workspaceCenter,
                              std::shared_ptr<platform::NotificationCenter> defaultCenter = nullptr);
    ~SimWorkspaceNotifications();
    SimWorkspaceNotifications(const SimWorkspaceNotifications&) = delete;
    SimWorkspaceNotifications& operator=(const SimWorkspaceNotifications&) = delete;

private:
    struct ProcessState {
        bool hidden = false;
        bool terminated = false;
        friend bool operator==(const ProcessState&, const ProcessState&) = default;
    };
    using ScreenParameters = std::tuple<WorkspaceRect, WorkspaceRect, double>;

    // What the posts compare, read from one snapshot.
    struct Observed {
        std::map<std::uint32_t, std::uint64_t> currentSpaces;  // by display
        std::map<std::int32_t, ProcessState> processes;        // by pid
        std::int32_t frontmostPID = 0;
        std::map<std::uint32_t, ScreenParameters> screens;     // by display
        bool accessibilityTrusted = false;
        friend bool operator==(const Observed&, const Observed&) = default;
    };

    // Shared with the change callback, which may run on any thread.
    struct State {
        std::mutex mutex;
        Observed observed;
    };

    static Observed observe(const SimDesktopSetup& snapshot);
    // The workspace's notifications from `before` to `after`, in posting order.
    static std::vector<QString> workspacePosts(const Observed& before, const Observed& after);

    ObservationToken changes_;
};

} // namespace sorvan::sim
