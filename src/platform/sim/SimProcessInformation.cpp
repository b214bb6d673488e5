/*
 * Answers the operating system version string from the simulated desktop's state, through a call
 * named after the system's own.
 */
#include "platform/sim/SimProcessInformation.h"

#include "platform/sim/SimDesktop.h"

namespace sorvan::sim {

QString SimProcessInformation::operatingSystemVersionString() const
{
    return desktop_->answer(QStringLiteral("NSProcessInfo.operatingSystemVersionString"),
                            [](const SimDesktopState& state) { return state.desktop.osVersion; });
}

} // namespace sorvan::sim
