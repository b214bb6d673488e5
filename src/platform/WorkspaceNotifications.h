#pragma once

#include <QString>

namespace sorvan::platform {

// Names of the notifications the shared workspace posts on its own notification centre.
struct WorkspaceNotifications {
    // The current Space of a display changed.
    static inline const QString activeSpaceDidChange = QStringLiteral("NSWorkspaceActiveSpaceDidChangeNotification");
};

} // namespace sorvan::platform
