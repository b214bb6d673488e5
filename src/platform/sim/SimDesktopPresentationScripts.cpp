/*
 * Stores presentation scripts by window number or pid through change(); a later script replaces
 * the earlier one, and neither method checks that its target exists.
 */
#include "platform/sim/SimDesktop.h"

namespace sorvan::sim {

void SimDesktop::setWindowPresentation(std::uint32_t number, SimWindowPresentation behaviour)
{
    change([&](SimDesktopState& state) { state.presentation.windows[number] = behaviour; });
}

void SimDesktop::setApplicationPresentation(std::int32_t pid, SimApplicationPresentation behaviour)
{
    change([&](SimDesktopState& state) { state.presentation.applications[pid] = behaviour; });
}

} // namespace sorvan::sim
