/*
 * Reads the display preferences out of the simulated desktop's state at each call, keeping no copy
 * of its own.
 */
#include "platform/sim/SimDisplaySettings.h"

#include "platform/sim/SimDesktop.h"

namespace sorvan::sim {

platform::DisplayPreferences SimDisplaySettings::preferences() const
{
    return desktop_->answer(QStringLiteral("DisplaySettings.preferences"),
                            [](const SimDesktopState& state) { return state.desktop.displayPreferences; });
}

} // namespace sorvan::sim
