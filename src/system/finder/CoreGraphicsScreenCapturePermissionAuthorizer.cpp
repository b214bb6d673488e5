/*
 * Runs the screen capture permission calls on the executor given at construction and returns each
 * answer as a task.
 */
#include "system/finder/CoreGraphicsScreenCapturePermissionAuthorizer.h"

#include "foundation/RunOn.h"

namespace sorvan {

CoreGraphicsScreenCapturePermissionAuthorizer::CoreGraphicsScreenCapturePermissionAuthorizer(
    Executor background, std::shared_ptr<platform::ScreenCapture> screenCapture)
    : background_(std::move(background))
    , screenCapture_(std::move(screenCapture))
{
}

Task<bool> CoreGraphicsScreenCapturePermissionAuthorizer::preflightAccess()
{
    // The lambda holds its own shared pointer, so the capture object stays alive even if this
    // authorizer is destroyed before the call runs.
    return invokeOn(background_, [capture = screenCapture_] { return capture->preflightScreenCaptureAccess(); });
}

Task<bool> CoreGraphicsScreenCapturePermissionAuthorizer::requestAccess()
{
    return invokeOn(background_, [capture = screenCapture_] { return capture->requestScreenCaptureAccess(); });
}

} // namespace sorvan
