#pragma once

#include "platform/Accessibility.h"
#include "platform/SystemWorkspace.h"
#include "system/windows/AccessibilityPermissionAuthorizing.h"

#include <memory>

namespace sorvan {

// The permission check and request over the platform's trust functions and workspace.
class SystemAccessibilityPermissionAuthorizer final : public AccessibilityPermissionAuthorizing {
public:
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
