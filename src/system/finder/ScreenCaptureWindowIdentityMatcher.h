#pragma once

#include "system/finder/ScreenCaptureWindowIdentity.h"
#include "system/finder/ScreenCaptureWindowIdentityMatch.h"

#include <cstdint>
#include <vector>

namespace sorvan {

// The rule that finds a requested window in the screen-capture service's list: by window
// number and owner process only, never by name or frame (a process's launch date plays no
// part). Pure.
struct ScreenCaptureWindowIdentityMatcher {
    ScreenCaptureWindowIdentityMatch match(std::uint32_t windowID, std::int32_t ownerPID,
                                           const std::vector<ScreenCaptureWindowIdentity>& windows) const;
};

} // namespace sorvan
