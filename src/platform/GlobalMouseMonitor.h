#pragma once

#include "foundation/Geometry.h"
#include "foundation/Observable.h"

#include <functional>

namespace sorvan::platform {

// The kinds of mouse event a global monitor reports, numbered as the system numbers them.
enum class MouseEventType {
    leftMouseDown = 1,
    leftMouseUp = 2,
    rightMouseDown = 3,
    mouseMoved = 5,
    otherMouseDown = 25,
};

struct MouseEvent {
    MouseEventType type = MouseEventType::leftMouseDown;
    WorkspacePoint location;  // screen coordinates (bottom-left origin)

    friend bool operator==(const MouseEvent&, const MouseEvent&) = default;
};

// Reports the mouse-downs, left mouse-ups and moves that go to other applications' windows, as the system's
// global event monitors do; events in the program's own windows are not reported. Main actor
// only: handlers are called on it.
class GlobalMouseMonitor {
public:
    virtual ~GlobalMouseMonitor() = default;

    // Destroying the token ends the reports.
    virtual ObservationToken addMonitor(std::function<void(const MouseEvent&)> handler) = 0;
};

} // namespace sorvan::platform
