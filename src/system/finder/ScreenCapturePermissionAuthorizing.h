#pragma once

#include "foundation/Task.h"

namespace sorvan {

// The screen-recording permission. Callers on the main actor await these; the platform calls
// run elsewhere. Callers remember themselves whether they have asked.
class ScreenCapturePermissionAuthorizing {
public:
    virtual ~ScreenCapturePermissionAuthorizing() = default;

    // Whether the application may record the screen now; asks nobody.
    virtual Task<bool> preflightAccess() = 0;
    // Asks the system to allow it (the system may prompt) and tells whether it is allowed.
    virtual Task<bool> requestAccess() = 0;
};

} // namespace sorvan
