#pragma once

#include "platform/sim/SimAccessibilityScript.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>

namespace sorvan::sim {

// How a window's application takes minimise and raise requests.
struct SimWindowPresentation {
    // When an accepted write of "AXMinimized" shows: counted in reads of that attribute, or in
    // clock time.
    SimWriteTiming minimize;
    // False: the raise action succeeds and leaves the window order (and so the focus) alone.
    bool raiseMovesFocus = true;

    friend bool operator==(const SimWindowPresentation&, const SimWindowPresentation&) = default;
};

// How an application takes hide requests and activation.
struct SimApplicationPresentation {
    // When an accepted write of "AXHidden" shows: counted in reads of that attribute, or in
    // clock time.
    SimWriteTiming hide;
    // When an accepted activation brings the application to the front: counted in reads of
    // the frontmost application, or in clock time.
    SimWriteTiming activation;

    friend bool operator==(const SimApplicationPresentation&, const SimApplicationPresentation&) = default;
};

// A change that the application has accepted and not shown yet.
struct SimPendingFlag {
    bool value = false;
    int remainingReads = 0;
    // Set for a change that shows at this moment of the desktop's clock; reads do not count.
    std::optional<std::chrono::nanoseconds> dueAt;
};

struct SimPresentationState {
    std::map<std::uint32_t, SimWindowPresentation> windows;
    std::map<std::int32_t, SimApplicationPresentation> applications;
    std::map<std::uint32_t, SimPendingFlag> minimize;
    std::map<std::int32_t, SimPendingFlag> hide;
    // The application that comes to the front after the remaining reads of the frontmost one.
    struct PendingActivation {
        std::int32_t pid = 0;
        int remainingReads = 0;
        std::optional<std::chrono::nanoseconds> dueAt;
    };
    std::optional<PendingActivation> activation;
};

} // namespace sorvan::sim
