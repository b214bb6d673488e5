/*
 * Turns the simulated displays into screens. The list is built inside one desktop answer, so the
 * frames and the primary height they are flipped against come from the same state.
 */
#include "platform/sim/SimScreenList.h"

#include "platform/sim/SimDesktop.h"

namespace sorvan::sim {

using platform::Value;

platform::Screen simScreenOf(const SimDisplay& display, double primaryHeight)
{
    Value::Map description;
    // A display that does not report its number leaves the key out of the description altogether,
    // so a caller finds it missing rather than zero.
    if (display.reportsScreenNumber) {
        description[platform::ScreenDeviceKey::screenNumber] = Value::fromUnsigned(display.id);
    }
    return platform::Screen{flipped(display.frame, primaryHeight), flipped(display.visibleFrame, primaryHeight),
                            Value::fromMap(std::move(description)), display.name, display.backingScaleFactor};
}

std::vector<platform::Screen> SimScreenList::screens() const
{
    return desktop_->answer(QStringLiteral("NSScreen.screens"), [](const SimDesktopState& state) {
        std::vector<platform::Screen> screens;
        if (state.desktop.displays.empty()) {
            return screens;
        }
        // The first display counts as the primary one, whatever its position; front() needs the
        // empty case handled above.
        const double primaryHeight = state.desktop.displays.front().frame.size.height;
        for (const SimDisplay& display : state.desktop.displays) {
            screens.push_back(simScreenOf(display, primaryHeight));
        }
        return screens;
    });
}

bool SimScreenList::screensHaveSeparateSpaces() const
{
    return desktop_->answer(QStringLiteral("NSScreen.screensHaveSeparateSpaces"),
                            [](const SimDesktopState& state) { return state.desktop.separateSpaces; });
}

} // namespace sorvan::sim
