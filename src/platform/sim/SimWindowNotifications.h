#pragma once

#include "foundation/Geometry.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace sorvan::sim {

class SimDesktop;
struct SimDesktopState;

// The accessibility notifications a change of the model causes, as the applications would
// post them: a window that appears ("AXWindowCreated") or goes, its element included
// ("AXUIElementDestroyed"), moves ("AXMoved"), resizes ("AXResized"), is minimised or
// restored ("AXWindowMiniaturized", "AXWindowDeminiaturized") or retitled
// ("AXTitleChanged"), and an application whose front window changes
// ("AXFocusedWindowChanged", "AXMainWindowChanged"). Made before a change, under the model's
// lock, it notes the windows; post() then compares and queues each notification to every
// scheduled observer subscribed to it, on the observer's executor. Costs nothing while no
// observer exists.
class SimWindowNotifications {
public:
    SimWindowNotifications(const SimDesktopState& state, std::weak_ptr<SimDesktop> desktop);

    void post(SimDesktopState& state) const;

private:
    struct WindowFacts {
        std::uint32_t number = 0;
        std::int32_t pid = 0;
        WorkspaceRect bounds;
        bool minimized = false;
        QString title;
    };
    struct Notification {
        std::int32_t pid = 0;
        std::uint32_t window = 0;
        QString name;
    };

    static std::vector<WindowFacts> facts(const SimDesktopState& state);
    std::vector<Notification> changes(const std::vector<WindowFacts>& after) const;
    void queue(SimDesktopState& state, const Notification& notification) const;

    bool watched_ = false;
    std::vector<WindowFacts> before_;
    std::weak_ptr<SimDesktop> desktop_;
};

} // namespace sorvan::sim
