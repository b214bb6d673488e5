#pragma once

#include <chrono>

namespace sorvan::WorkspaceWindowTiming {

using namespace std::chrono_literals;

// Every pause and time-out of the window-control actor, named once. The counts of reads
// that bound each wait stay with the operation that waits.

// The step between two reads of a window that is moving, resizing, unhiding or coming to the
// front.
inline constexpr std::chrono::milliseconds stepPause = 25ms;
// How long an application gets to start a resize after a position write, before the polling.
inline constexpr std::chrono::milliseconds resizePause = 300ms;
// The step between two reads of a minimise or restore, which may run an animation.
inline constexpr std::chrono::milliseconds minimizePollInterval = 50ms;
// The step between two probes of a window being closed.
inline constexpr std::chrono::milliseconds closeProbeInterval = 50ms;

// Messaging time-outs of accessibility elements, in seconds.
// Every retained window element and the application element of a listing.
inline constexpr float elementMessagingTimeout = 1.0F;
// The focused-window read goes to an application that may be busy: it must not hold the
// actor for long.
inline constexpr float focusMessagingTimeout = 0.25F;
// Each remote element probed by background discovery.
inline constexpr float remoteProbeMessagingTimeout = 0.05F;

// Background discovery, in seconds of clock uptime: the budget of one search and the least
// time between two searches of one process instance.
inline constexpr double remoteSearchBudget = 0.25;
inline constexpr double remoteSearchInterval = 2.0;

} // namespace sorvan::WorkspaceWindowTiming
