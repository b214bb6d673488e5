#pragma once

#include "platform/ScreenCapture.h"
#include "system/finder/ScreenCapturePermissionAuthorizing.h"

#include <memory>

namespace sorvan {

// The screen-recording permission through the platform's checks. It keeps nothing.
class CoreGraphicsScreenCapturePermissionAuthorizer final : public ScreenCapturePermissionAuthorizing {
public:
    // background: where the platform calls run, away from the main executor, because a
    // request blocks while the system asks the user.
    CoreGraphicsScreenCapturePermissionAuthorizer(Executor background,
                                                  std::shared_ptr<platform::ScreenCapture> screenCapture);

    Task<bool> preflightAccess() override;
    Task<bool> requestAccess() override;

private:
    Executor background_;
    std::shared_ptr<platform::ScreenCapture> screenCapture_;
};

} // namespace sorvan
