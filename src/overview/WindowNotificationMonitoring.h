#pragma once

#include "foundation/Geometry.h"
#include "overview/WindowNotificationEvent.h"

#include <functional>
#include <optional>

namespace sorvan {

// The source of the overview's window notifications: it observes the running applications
// through the accessibility interface and reports each accepted notification on the main
// actor. The composition root hands the store its one monitor. Main actor only.
class WindowNotificationMonitoring {
public:
    using EventHandler = std::function<void(const WindowNotificationEvent&)>;

    virtual ~WindowNotificationMonitoring() = default;

    // Called with every accepted notification; the composition root's handler holds the
    // store weakly.
    virtual void setOnEvent(EventHandler handler) = 0;
    // Re-reads the accessibility trust and observes every running regular application but
    // this one, or detaches everything while not trusted. Does not fail.
    virtual void synchronize() = 0;
    // Stops every observation.
    virtual void detachAll() = 0;
    // The window's current frame (primary display's top-left coordinates), read from the
    // element kept for the event's process and window number; none when it cannot be read.
    virtual std::optional<WorkspaceRect> readBounds(const WindowNotificationEvent& event) = 0;
};

} // namespace sorvan
