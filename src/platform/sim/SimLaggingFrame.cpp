/*
 * Keeps, for windows given a lag, the frame the window server still shows after the accessibility
 * frame has changed. setFrameLag() makes the entry, noteFrameChanges() has to run after changes to
 * start the delay, and windowServerBounds() only reads the outcome.
 */
#include "platform/sim/SimLaggingFrame.h"

#include "platform/sim/SimDesktop.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace sorvan::sim {

namespace {

const SimWindow* findWindow(const SimDesktopState& state, std::uint32_t number)
{
    return simWindowNumbered(state.desktop, state.index, number);
}

} // namespace

void setFrameLag(SimDesktopState& state, std::uint32_t window, std::chrono::nanoseconds lag)
{
    // Setting a lag again replaces the entry and so ends a delay under way. The zero deadline
    // means that nothing is pending yet.
    const SimWindow* found = findWindow(state, window);
    if (!found || lag <= std::chrono::nanoseconds::zero()) {
        state.laggingFrames.erase(window);
        return;
    }
    state.laggingFrames[window] = SimLaggingFrame{lag, found->bounds, found->bounds, {}};
}

void noteFrameChanges(SimDesktopState& state, std::chrono::nanoseconds at)
{
    for (auto it = state.laggingFrames.begin(); it != state.laggingFrames.end();) {
        const SimWindow* window = findWindow(state, it->first);
        if (!window) {
            it = state.laggingFrames.erase(it);
            continue;
        }
        SimLaggingFrame& frame = it->second;
        // With a lag of 100 ms, a move from A to B at 1000 shows A until 1100; a move to C at 1050
        // keeps A until 1150.
        if (window->bounds != frame.followed) {
            // A change during the lag starts it again from what the window server shows now.
            if (at >= frame.until) {
                frame.shown = frame.followed;
            }
            frame.followed = window->bounds;
            frame.until = momentAfter(at, frame.lag);
        }
        ++it;
    }
}

WorkspaceRect windowServerBounds(const SimDesktopState& state, const SimWindow& window)
{
    const auto it = state.laggingFrames.find(window.number);
    // At the deadline itself the live bounds already count.
    if (it == state.laggingFrames.end() || simNow(state) >= it->second.until) {
        return window.bounds;
    }
    return it->second.shown;
}

void SimDesktop::setWindowServerLag(std::uint32_t number, std::chrono::nanoseconds lag)
{
    change([&](SimDesktopState& state) {
        // setFrameLag() passes over an unknown number in silence, so the caller's mistake has to
        // be caught here.
        if (!findWindow(state, number)) {
            throw std::invalid_argument("simulated desktop has no window " + std::to_string(number));
        }
        setFrameLag(state, number, lag);
    });
}

} // namespace sorvan::sim
