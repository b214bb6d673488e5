#pragma once

#include "foundation/Geometry.h"
#include "overview/monitor/WindowNotificationEvent.h"

#include <functional>
#include <optional>

namespace sorvan {

// What the overview store needs of the window notification monitor, so that it can hold the
// monitor (or a fake) without knowing how notifications are observed. Main actor only.
class WindowNotificationMonitoring {
public:
    using EventHandler = std::function<void(const WindowNotificationEvent&)>;

    virtual ~WindowNotificationMonitoring() = default;

    // Receives every accepted notification at once, on the main actor; none at first.
    virtual const EventHandler& onEvent() const = 0;
    virtual void setOnEvent(EventHandler handler) = 0;

    // Observes every running regular application while the accessibility trust lasts.
    virtual void synchronize() = 0;
    // Stops observing every application.
    virtual void detachAll() = 0;
    // The current frame of the event's window, in the accessibility interface's global
    // coordinates; none when the window is not known or its frame cannot be read.
    virtual std::optional<WorkspaceRect> readBounds(const WindowNotificationEvent& event) = 0;
};

} // namespace sorvan
