#include "platform/sim/SimWorkspaceNotifications.h"

#include "platform/NotificationCenter.h"
#include "platform/WorkspaceNotifications.h"
#include "platform/sim/SimDesktop.h"

namespace sorvan::sim {

SimWorkspaceNotifications::SimWorkspaceNotifications(std::shared_ptr<SimDesktop> desktop,
                                                     std::shared_ptr<platform::NotificationCenter> center)
{
    auto state = std::make_shared<State>();
    state->current = currentSpaces(*desktop);
    std::weak_ptr<SimDesktop> weakDesktop = desktop;
    changes_ = desktop->observeChanges([state, weakDesktop, center] {
        const auto desktop = weakDesktop.lock();
        if (!desktop)
            return;
        const CurrentSpaces now = currentSpaces(*desktop);
        {
            const std::lock_guard lock(state->mutex);
            if (now == state->current)
                return;
            state->current = now;
        }
        center->post(platform::WorkspaceNotifications::activeSpaceDidChange);
    });
}

SimWorkspaceNotifications::~SimWorkspaceNotifications() = default;

SimWorkspaceNotifications::CurrentSpaces SimWorkspaceNotifications::currentSpaces(const SimDesktop& desktop)
{
    CurrentSpaces spaces;
    for (const SimDisplay& display : desktop.snapshot().displays)
        spaces[display.id] = display.currentSpace;
    return spaces;
}

} // namespace sorvan::sim
