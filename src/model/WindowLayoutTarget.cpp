#include "model/WindowLayoutTarget.h"

#include "model/LiveWindow.h"

namespace sorvan {

bool WindowLayoutTarget::matches(const LiveWindow& window) const
{
    if (const auto* finder = std::get_if<Finder>(&case_)) {
        return window.kind == LiveWindowKind::finder && window.process.processIdentifier == finder->identity.finderPID
            && window.windowServerIdentity && window.windowServerIdentity->cgWindowID == finder->identity.cgWindowID;
    }
    return window.accessibilityIdentity == std::get<Application>(case_).identity;
}

} // namespace sorvan
