#pragma once

#include "platform/AccessibilityElement.h"
#include "platform/sim/SimAccessibilityScript.h"
#include "platform/sim/SimFileManagerState.h"
#include "platform/sim/SimPresentationScript.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <map>

namespace sorvan::sim {

struct SimDesktopState;

// How an application or one of its windows refuses calls on its accessibility element: error
// codes by attribute or action, or no answer at all.
struct SimElementRefusals {
    std::map<QString, platform::AXError> readErrors;
    std::map<QString, platform::AXError> settableErrors;
    std::map<QString, platform::AXError> writeErrors;
    std::map<QString, platform::AXError> actionErrors;
    bool hangs = false;  // every call waits out its messaging time-out, then fails

    friend bool operator==(const SimElementRefusals&, const SimElementRefusals&) = default;
};

// How one window's application treats the window, from the start.
struct SimWindowBehaviour {
    SimFrameBehaviour frame;  // late, offset or drifting moves and resizes
    SimWindowPresentation presentation;
    SimCloseBehaviour close;
    SimElementRefusals refusals;
    // After each change of its frame the window server lists the old frame this long.
    std::chrono::nanoseconds windowServerLag{0};

    friend bool operator==(const SimWindowBehaviour&, const SimWindowBehaviour&) = default;
};

// How one application behaves, from the start.
struct SimApplicationBehaviour {
    SimApplicationPresentation presentation;
    SimElementRefusals refusals;
    bool refusesActivation = false;

    friend bool operator==(const SimApplicationBehaviour&, const SimApplicationBehaviour&) = default;
};

// The behaviours a desktop starts with, by window number and by process identifier, and the
// windows of file-manager processes that are its browser windows, with what each shows.
struct SimDesktopBehaviours {
    std::map<std::uint32_t, SimWindowBehaviour> windows;
    std::map<std::int32_t, SimApplicationBehaviour> applications;
    std::map<std::uint32_t, SimFileManagerTarget> browserWindows;

    friend bool operator==(const SimDesktopBehaviours&, const SimDesktopBehaviours&) = default;
};

// Moves the behaviours of the state's desktop into the model's scripts, leaving none in the
// desktop.
void installBehaviours(SimDesktopState& state);

} // namespace sorvan::sim
