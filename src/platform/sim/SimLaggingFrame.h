#pragma once

#include "foundation/Geometry.h"

#include <chrono>
#include <cstdint>

namespace sorvan::sim {

struct SimDesktopState;
struct SimWindow;

// A window whose frame in the window server's list follows its accessibility frame late, as
// while the system animates a move or a resize: after each change of the accessibility frame
// the window server keeps showing the frame from before the change for `lag`.
struct SimLaggingFrame {
    std::chrono::nanoseconds lag{0};
    WorkspaceRect shown;     // what the window server shows until `until`
    WorkspaceRect followed;  // the accessibility frame it moves to
    std::chrono::nanoseconds until{0};
};

// Makes the window's frame lag by `lag` from now on (0: follow at once). No change of an
// unknown window.
void setFrameLag(SimDesktopState& state, std::uint32_t window, std::chrono::nanoseconds lag);
// Starts the lag of every lagging window whose accessibility frame changed since it was last
// noted; `at` is the moment of the change. Entries of windows that closed are dropped.
void noteFrameChanges(SimDesktopState& state, std::chrono::nanoseconds at);
// The frame the window server lists for the window now.
WorkspaceRect windowServerBounds(const SimDesktopState& state, const SimWindow& window);

} // namespace sorvan::sim
