/*
 * Passes the trust question to the platform on each call, keeping no answer, and on a request
 * opens the settings page if trust is still missing after the prompt.
 */
#include "system/windows/SystemAccessibilityPermissionAuthorizer.h"

#include "foundation/Log.h"
#include "foundation/LogCategories.h"

#include <QUrl>

namespace sorvan {

const QString SystemAccessibilityPermissionAuthorizer::accessibilitySettingsLink =
    QStringLiteral("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility");

SystemAccessibilityPermissionAuthorizer::SystemAccessibilityPermissionAuthorizer(
    std::shared_ptr<platform::Accessibility> accessibility, std::shared_ptr<platform::SystemWorkspace> workspace)
    : accessibility_(std::move(accessibility))
    , workspace_(std::move(workspace))
{
}

bool SystemAccessibilityPermissionAuthorizer::isAccessibilityTrusted()
{
    return accessibility_->isProcessTrusted();
}

void SystemAccessibilityPermissionAuthorizer::requestPermission()
{
    // The argument true asks for the system's prompt. A process that is already trusted returns
    // here, so the settings page does not open needlessly.
    if (accessibility_->isProcessTrustedWithOptions(true)) {
        logInfo(lcWorkspaceControl(), "accessibility permission requested: already trusted");
        return;
    }
    const QUrl link(accessibilitySettingsLink);
    // An invalid link is never handed to the workspace. A page that did not open is only logged,
    // since the method returns nothing.
    const bool opened = link.isValid() && workspace_->openURL(link);
    logInfo(lcWorkspaceControl(), "accessibility permission requested: prompted, settings opened=%1",
            opened ? QStringLiteral("true") : QStringLiteral("false"));
}

} // namespace sorvan
