#include "platform/sim/SimWorkspaceNotifications.h"

#include "platform/NotificationCenter.h"
#include "platform/WorkspaceNotifications.h"
#include "platform/sim/SimDesktop.h"

#include <utility>

namespace sorvan::sim {

SimWorkspaceNotifications::SimWorkspaceNotifications(std::shared_ptr<SimDesktop> desktop,
                                                     std::shared_ptr<platform::NotificationCenter> center)
{
    auto state = std::make_shared<State>();
    state->seen = see(*desktop);
    std::weak_ptr<SimDesktop> weakDesktop = desktop;
    changes_ = desktop->observeChanges([state, weakDesktop, center] {
        const auto desktop = weakDesktop.lock();
        if (!desktop)
            return;
        Seen now = see(*desktop);
        Seen before;
        {
            const std::lock_guard lock(state->mutex);
            if (now == state->seen)
                return;
            before = std::exchange(state->seen, now);
        }
        for (const std::int32_t pid : now.running) {
            if (before.running.count(pid) == 0)
                center->post(platform::WorkspaceNotifications::didLaunchApplication);
        }
        for (const std::int32_t pid : before.running) {
            if (now.running.count(pid) == 0)
                center->post(platform::WorkspaceNotifications::didTerminateApplication);
        }
        if (now.frontmost != 0 && now.frontmost != before.frontmost)
            center->post(platform::WorkspaceNotifications::didActivateApplication);
        if (now.currentSpaces != before.currentSpaces)
            center->post(platform::WorkspaceNotifications::activeSpaceDidChange);
    });
}

SimWorkspaceNotifications::~SimWorkspaceNotifications() = default;

SimWorkspaceNotifications::Seen SimWorkspaceNotifications::see(const SimDesktop& desktop)
{
    const SimDesktopSetup snapshot = desktop.snapshot();
    Seen seen;
    for (const SimDisplay& display : snapshot.displays)
        seen.currentSpaces[display.id] = display.currentSpace;
    for (const SimProcess& process : snapshot.processes) {
        if (!process.terminated)
            seen.running.insert(process.pid);
    }
    seen.frontmost = snapshot.frontmostPID;
    return seen;
}

} // namespace sorvan::sim
