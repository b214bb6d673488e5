#pragma once

#include <QString>

namespace sorvan::platform {

// Names of the system notifications about the application and its environment, posted on
// the NotificationCenter by whoever watches the platform (the application shell in the
// program, the test in tests).
struct ApplicationNotifications {
    // The application became the active one (also when it is activated again while running).
    static inline const QString didBecomeActive = QStringLiteral("NSApplicationDidBecomeActiveNotification");
    // The user's locale or preferred languages changed.
    static inline const QString currentLocaleDidChange = QStringLiteral("NSCurrentLocaleDidChangeNotification");
    // Screens were added or removed, or one changed its frame, visible frame or scale.
    static inline const QString didChangeScreenParameters =
        QStringLiteral("NSApplicationDidChangeScreenParametersNotification");
    // The system's list of the applications allowed to use accessibility changed (for any
    // application's entry): whoever shows the permission asks for it again.
    static inline const QString accessibilityTrustDidChange = QStringLiteral("com.apple.accessibility.api");
};

} // namespace sorvan::platform
