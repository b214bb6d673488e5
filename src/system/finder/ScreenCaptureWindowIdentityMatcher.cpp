/*
 * Classifies a requested window against the listed ones in one pass, collecting the owners of
 * entries with the right number and the positions of those whose owner fits too. The two
 * collections then decide the result, so one exact match wins even when other entries carry the
 * same number under another owner.
 */
#include "system/finder/ScreenCaptureWindowIdentityMatcher.h"

#include <cstddef>

namespace sorvan {

ScreenCaptureWindowIdentityMatch ScreenCaptureWindowIdentityMatcher::match(
    std::uint32_t windowID, std::int32_t ownerPID, const std::vector<ScreenCaptureWindowIdentity>& windows) const
{
    std::vector<std::optional<std::int32_t>> numberMatchOwners;
    std::vector<std::int64_t> exactMatches;
    for (std::size_t position = 0; position < windows.size(); ++position) {
        const ScreenCaptureWindowIdentity& window = windows[position];
        if (window.windowID != windowID)
            continue;
        numberMatchOwners.push_back(window.ownerPID);
        // An absent owner equals no process number, 0 included.
        if (window.ownerPID == ownerPID)
            exactMatches.push_back(static_cast<std::int64_t>(position));
    }
    if (exactMatches.size() == 1)
        return ScreenCaptureWindowIdentityMatch::Matched{exactMatches.front()};
    if (exactMatches.size() > 1)
        return ScreenCaptureWindowIdentityMatch::DuplicateIdentity{std::move(exactMatches)};
    if (numberMatchOwners.empty())
        return ScreenCaptureWindowIdentityMatch::WindowIDNotFound{};
    return ScreenCaptureWindowIdentityMatch::OwnerPIDMismatch{std::move(numberMatchOwners)};
}

} // namespace sorvan
