#pragma once

namespace sorvan {

// The screen-recording permission as a holder of previews sees it.
enum class ScreenCapturePermissionState {
    unknown,                // not read yet
    authorizationRequired,  // not allowed, and the system has not been asked during this run
    requesting,             // a request to the system is under way
    settingsRequired,       // not allowed although asked: the user must allow it in the settings
    authorized,
};

} // namespace sorvan
