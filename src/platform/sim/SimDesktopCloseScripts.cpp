/*
 * Scripts how a window of the simulated desktop answers a close, and tells whether a save sheet is
 * recorded for it.
 */
#include "platform/sim/SimDesktop.h"

#include <stdexcept>
#include <string>

namespace sorvan::sim {

void SimDesktop::setCloseBehaviour(std::uint32_t number, SimCloseBehaviour behaviour)
{
    if (behaviour.probes < 0) {
        throw std::invalid_argument("a close cannot wait a negative number of calls");
    }
    change([&](SimDesktopState& state) {
        for (const SimWindow& window : state.desktop.windows) {
            if (window.number == number) {
                state.accessibility.closeBehaviours[number] = behaviour;
                return;
            }
        }
        // Reached only when no window has the number, so no behaviour is stored for an unknown
        // one.
        throw std::invalid_argument("simulated desktop has no window " + std::to_string(number));
    });
}

bool SimDesktop::showsSaveSheet(std::uint32_t number) const
{
    std::lock_guard lock(mutex_);
    return state_.accessibility.saveSheets.count(number) != 0;
}

} // namespace sorvan::sim
