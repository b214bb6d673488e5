#pragma once

#include <QString>

namespace sorvan::platform {

// Names of the notifications the shared workspace posts on its own notification centre.
struct WorkspaceNotifications {
    // The current Space of a display changed.
    static inline const QString activeSpaceDidChange = QStringLiteral("NSWorkspaceActiveSpaceDidChangeNotification");
    // An application became the frontmost one.
    static inline const QString didActivateApplication = QStringLiteral("NSWorkspaceDidActivateApplicationNotification");
    // An application started running.
    static inline const QString didLaunchApplication = QStringLiteral("NSWorkspaceDidLaunchApplicationNotification");
    // An application quit.
    static inline const QString didTerminateApplication = QStringLiteral("NSWorkspaceDidTerminateApplicationNotification");
};

} // namespace sorvan::platform
