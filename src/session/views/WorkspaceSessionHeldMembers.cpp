// Member windows followed while a mouse button is held: a person dragging one by its title bar
// out of its pane sees the pane close up behind it at once, not a hole onto whatever lies
// behind until the release.

#include "session/views/WorkspaceSessionController.h"

#include "platform/MouseState.h"
#include "platform/WindowList.h"
#include "session/views/WorkspaceSessionTickFlow.h"

#include <map>
#include <vector>

namespace sorvan::WorkspaceSessionTickFlow {

void followHeldMembers(WorkspaceSessionController& session)
{
    const WorkspaceSessionServices& services = session.services();
    WorkspaceSessionMembers& members = session.members();
    const bool held = services.mouseState && services.mouseState->pressedMouseButtons() != 0;
    // The panel's own drags and the operations move the windows themselves.
    if (!held || !services.windowList || members.empty() || session.operation().busy() || session.drags().any()) {
        if (!members.heldBounds().empty()) {
            // Released: the member check looks at once whether a window left its pane.
            if (members.heldBounds() != members.actualBounds()) {
                session.memberChecks().setLastRead(std::nullopt);
                session.memberChecks().forgetChange();
            }
            members.setHeldBounds({});
            session.updateSurface();
        }
        return;
    }
    // One read of the window server's list for every member window.
    std::map<std::uint32_t, QUuid> panes;
    for (const auto& [pane, window] : members.attachments()) {
        if (window.exactWindowID && *window.exactWindowID != 0 && !members.isSuspended(pane))
            panes.emplace(*window.exactWindowID, pane);
    }
    std::vector<std::uint32_t> numbers;
    for (const auto& [number, pane] : panes)
        numbers.push_back(number);
    const std::optional<platform::Value> answer =
        numbers.empty() ? std::nullopt : services.windowList->createDescriptionFromArray(numbers);
    const platform::Value::Array* descriptions = answer ? answer->array() : nullptr;
    std::map<QUuid, WorkspaceRect> frames;
    for (const platform::Value& description : descriptions ? *descriptions : platform::Value::Array{}) {
        const platform::Value* number = description.find(platform::WindowDescriptionKey::number);
        const platform::Value* bounds = description.find(platform::WindowDescriptionKey::bounds);
        if (!number || !number->number() || !bounds)
            continue;
        const auto pane = panes.find(number->number()->uint32Value());
        if (const std::optional<WorkspaceRect> frame = platform::rectFromDictionary(*bounds); pane != panes.end() && frame)
            frames.emplace(pane->second, *frame);
    }
    if (frames == members.heldBounds())
        return;
    members.setHeldBounds(std::move(frames));
    session.updateSurface();
}

} // namespace sorvan::WorkspaceSessionTickFlow
