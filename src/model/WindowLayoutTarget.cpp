/*
 * Matches a layout target against a live window and hashes targets, branching on the stored case
 * in both.
 */
#include "model/WindowLayoutTarget.h"

#include "foundation/Hash.h"
#include "model/LiveWindow.h"

namespace sorvan {

bool WindowLayoutTarget::matches(const LiveWindow& window) const
{
    if (const auto* finder = std::get_if<Finder>(&case_)) {
        // The window-server identity is tested before it is dereferenced; a window without one
        // never matches a Finder target.
        return window.kind == LiveWindowKind::finder && window.process.processIdentifier == finder->identity.finderPID
            && window.windowServerIdentity && window.windowServerIdentity->cgWindowID == finder->identity.cgWindowID;
    }
    return window.accessibilityIdentity == std::get<Application>(case_).identity;
}

std::size_t hashValue(const WindowLayoutTarget& target)
{
    Hasher hasher;
    // The index keeps the two cases apart even if their identities hash alike.
    hasher.combine(target.case_.index());
    if (const auto* finder = std::get_if<WindowLayoutTarget::Finder>(&target.case_))
        return hasher.combine(finder->identity).finalize();
    return hasher.combine(std::get<WindowLayoutTarget::Application>(target.case_).identity).finalize();
}

} // namespace sorvan
