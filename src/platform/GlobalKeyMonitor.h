#pragma once

#include "foundation/Observable.h"

#include <cstdint>
#include <functional>

namespace sorvan::platform {

// A key pressed in another application's window, by the system's virtual key code.
struct KeyEvent {
    static constexpr std::uint16_t escape = 53;

    std::uint16_t keyCode = 0;

    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

// Reports the key-downs that go to other applications' windows, as the system's global event
// monitors do for a program trusted with accessibility; keys in the program's own windows are
// not reported. Main actor only: handlers are called on it.
class GlobalKeyMonitor {
public:
    virtual ~GlobalKeyMonitor() = default;

    // Destroying the token ends the reports.
    virtual ObservationToken addKeyDownMonitor(std::function<void(const KeyEvent&)> handler) = 0;
};

} // namespace sorvan::platform
