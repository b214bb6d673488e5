/*
 * Lets a test take a window off the screen and set the cost of remote elements, each as one edit
 * handed to SimDesktop::change.
 */
#include "platform/sim/SimDesktop.h"

#include <stdexcept>
#include <string>

namespace sorvan::sim {

void SimDesktop::withdrawWindowElement(std::uint32_t number)
{
    change([&](SimDesktopState& state) {
        for (SimWindow& window : state.desktop.windows) {
            if (window.number == number) {
                // The window keeps its entry in the list; a number that matches no window falls
                // through the loop and throws.
                window.orderedIn = false;
                window.onScreen = false;
                state.accessibility.withdrawnWindows.insert(number);
                return;
            }
        }
        throw std::invalid_argument("simulated desktop has no window " + std::to_string(number));
    });
}

void SimDesktop::setRemoteElementCost(std::chrono::nanoseconds cost)
{
    change([&](SimDesktopState& state) { state.accessibility.remoteElementCost = cost; });
}

} // namespace sorvan::sim
