#pragma once

#include <QString>

namespace sorvan::platform {

// Names of the notifications the shared workspace posts on its own notification centre.
struct WorkspaceNotifications {
    // The current Space of a display changed.
    static inline const QString activeSpaceDidChange = QStringLiteral("NSWorkspaceActiveSpaceDidChangeNotification");
    // An application started, quit, was hidden, was shown again, or came to the front.
    static inline const QString didLaunchApplication = QStringLiteral("NSWorkspaceDidLaunchApplicationNotification");
    static inline const QString didTerminateApplication =
        QStringLiteral("NSWorkspaceDidTerminateApplicationNotification");
    static inline const QString didHideApplication = QStringLiteral("NSWorkspaceDidHideApplicationNotification");
    static inline const QString didUnhideApplication = QStringLiteral("NSWorkspaceDidUnhideApplicationNotification");
    static inline const QString didActivateApplication =
        QStringLiteral("NSWorkspaceDidActivateApplicationNotification");
};

} // namespace sorvan::platform
