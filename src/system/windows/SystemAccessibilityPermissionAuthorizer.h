#pragma once

#include "platform/WindowSystem.h"
#include "system/windows/AccessibilityPermissionAuthorizing.h"

#include <memory>

namespace sorvan {

// The permission check and request over the platform's trust functions and workspace.
class SystemAccessibilityPermissionAuthorizer final : public AccessibilityPermissionAuthorizing {
public:
    // Over the process's window system.
    SystemAccessibilityPermissionAuthorizer();
    SystemAccessibilityPermissionAuthorizer(std::shared_ptr<platform::Accessibility> accessibility,
                                            std::shared_ptr<platform::SystemWorkspace> workspace);

    // The settings page that lists the applications allowed to use accessibility.
    static const QString accessibilitySettingsLink;

    bool isAccessibilityTrusted() override;
    void requestPermission() override;

private:
    std::shared_ptr<platform::Accessibility> accessibility_;
    std::shared_ptr<platform::SystemWorkspace> workspace_;
};

} // namespace sorvan
