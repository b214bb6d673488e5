/*
 * Sorts a batch in two passes: the first collects the processes that need a refresh, the second
 * keeps one move or resize for each window of the remaining processes.
 */
#include "overview/monitor/WindowNotificationBatch.h"

#include "model/WindowServerWindowIdentity.h"

#include <algorithm>

namespace sorvan {

std::vector<WindowNotificationEvent> WindowNotificationBatch::resolve() const
{
    // Needs a pass of its own because the set has no order: a move may be visited before the
    // window creation that makes its process refresh.
    std::unordered_set<LiveProcessIdentity, Hash> refreshing;
    for (const WindowNotificationEvent& event : events) {
        if (event.requiresRefresh()) {
            refreshing.insert(event.process);
        }
    }
    const auto& geometry = geometryNotificationNames();
    std::unordered_set<WindowServerWindowIdentity, Hash> windows;
    std::vector<WindowNotificationEvent> resolved;
    for (const WindowNotificationEvent& event : events) {
        if (!event.windowID || refreshing.count(event.process) != 0
            || std::find(geometry.begin(), geometry.end(), event.name) == geometry.end()) {
            continue;
        }
        // AXMoved and AXResized for window 7 of one process give the same key, so whichever is met
        // first is kept and the other is dropped.
        const WindowServerWindowIdentity window{event.process.processIdentifier, *event.windowID,
                                                event.process.launchDate};
        if (windows.insert(window).second) {
            resolved.push_back(event);
        }
    }
    return resolved;
}

} // namespace sorvan
