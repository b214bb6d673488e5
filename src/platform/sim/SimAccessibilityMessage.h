#pragma once

#include "platform/sim/SimAccessibilityElement.h"
#include "platform/sim/SimAccessibilityModel.h"
#include "platform/sim/SimDesktop.h"

#include <QString>

#include <chrono>
#include <optional>

namespace sorvan::sim {

// Runs one call that messages the element's application: refused while the program is not
// trusted, waited out when the application hangs (the wait passes outside the model's lock),
// failed for an element that is no longer valid, otherwise answered by `call`. Calls about an
// attribute or action are also counted under "function(name)".
template <typename Call>
platform::AXError messageApplication(const SimAccessibilityElement& element, const QString& function, const QString& name,
                                     Call&& call)
{
    const auto desktop = element.desktop().lock();
    if (!desktop) {
        return platform::AXErrorCode::invalidUIElement;
    }
    struct Outcome {
        platform::AXError result = platform::AXErrorCode::success;
        std::optional<std::chrono::nanoseconds> hang;
    };
    const Outcome outcome = desktop->answerChanging(function, name, [&](SimDesktopState& state) {
        SimAccessibilityModel model(state, element);
        if (!state.desktop.accessibilityTrusted) {
            return Outcome{platform::AXErrorCode::apiDisabled, std::nullopt};
        }
        if (const auto wait = model.hang()) {
            return Outcome{platform::AXErrorCode::cannotComplete, wait};
        }
        if (const auto wait = model.advanceClose()) {
            return Outcome{platform::AXErrorCode::cannotComplete, wait};
        }
        if (const platform::AXError validity = model.validity(); validity != platform::AXErrorCode::success) {
            return Outcome{validity, std::nullopt};
        }
        return Outcome{call(model), std::nullopt};
    });
    if (outcome.hang) {
        desktop->block(*outcome.hang);
    }
    return outcome.result;
}

} // namespace sorvan::sim
