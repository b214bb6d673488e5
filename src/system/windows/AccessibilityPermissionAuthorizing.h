#pragma once

namespace sorvan {

// Checking and requesting the accessibility permission, as the overview store and the
// settings hold it. Both operations are synchronous and run on the main actor.
class AccessibilityPermissionAuthorizing {
public:
    virtual ~AccessibilityPermissionAuthorizing() = default;

    // Whether the program may control other applications now.
    virtual bool isAccessibilityTrusted() = 0;
    // Asks the system for the permission and, when it is still missing, opens the settings
    // page where the user grants it. Callers check the trust again themselves.
    virtual void requestPermission() = 0;
};

} // namespace sorvan
