#pragma once

#include "foundation/Geometry.h"
#include "platform/AccessibilityElement.h"
#include "platform/AccessibilityObserver.h"
#include "platform/AccessibilityValue.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace sorvan::platform {

// Names of the attributes, actions, roles and subroles Sorvan uses.
namespace AXAttribute {
inline const QString role = QStringLiteral("AXRole");
inline const QString subrole = QStringLiteral("AXSubrole");
inline const QString title = QStringLiteral("AXTitle");
inline const QString position = QStringLiteral("AXPosition");
inline const QString size = QStringLiteral("AXSize");
inline const QString minimized = QStringLiteral("AXMinimized");
inline const QString fullScreen = QStringLiteral("AXFullScreen");
inline const QString main = QStringLiteral("AXMain");
inline const QString focused = QStringLiteral("AXFocused");
inline const QString closeButton = QStringLiteral("AXCloseButton");
inline const QString document = QStringLiteral("AXDocument");
inline const QString identifier = QStringLiteral("AXIdentifier");
inline const QString window = QStringLiteral("AXWindow");
inline const QString windows = QStringLiteral("AXWindows");
inline const QString mainWindow = QStringLiteral("AXMainWindow");
inline const QString focusedWindow = QStringLiteral("AXFocusedWindow");
inline const QString focusedApplication = QStringLiteral("AXFocusedApplication");
inline const QString hidden = QStringLiteral("AXHidden");
inline const QString frontmost = QStringLiteral("AXFrontmost");
} // namespace AXAttribute

namespace AXAction {
inline const QString raise = QStringLiteral("AXRaise");
inline const QString press = QStringLiteral("AXPress");
} // namespace AXAction

namespace AXRole {
inline const QString application = QStringLiteral("AXApplication");
inline const QString systemWide = QStringLiteral("AXSystemWide");
inline const QString window = QStringLiteral("AXWindow");
inline const QString button = QStringLiteral("AXButton");
} // namespace AXRole

namespace AXSubrole {
inline const QString standardWindow = QStringLiteral("AXStandardWindow");
inline const QString dialog = QStringLiteral("AXDialog");
inline const QString systemDialog = QStringLiteral("AXSystemDialog");
inline const QString floatingWindow = QStringLiteral("AXFloatingWindow");
inline const QString closeButton = QStringLiteral("AXCloseButton");
} // namespace AXSubrole

// The accessibility interface of the platform: whether this program may use it, and the
// elements and values it starts from. Everything else is asked of the elements themselves.
class Accessibility {
public:
    virtual ~Accessibility() = default;

    // Whether the user has allowed this program to control other applications.
    virtual bool isProcessTrusted() const = 0;
    // The same question; with prompt, the system also asks the user when the answer is no.
    virtual bool isProcessTrustedWithOptions(bool prompt) = 0;

    // The element of a process's application. Always made, even for a process that does not
    // run: its calls then fail.
    virtual AccessibilityElement createApplication(std::int32_t pid) const = 0;
    virtual AccessibilityElement createSystemWide() const = 0;
    // An observer of the process's notifications that calls callback; on failure the error
    // and no observer (apiDisabled without trust, cannotComplete for a process that does not
    // run). The observer is not scheduled yet.
    virtual AXError createObserver(std::int32_t pid, AccessibilityObserverCallback callback,
                                   AccessibilityObserver& observer) = 0;

    // Boxed values for attribute writes; nothing when the value cannot be made.
    virtual std::optional<AccessibilityValue> createPointValue(WorkspacePoint point) const = 0;
    virtual std::optional<AccessibilityValue> createSizeValue(WorkspaceSize size) const = 0;
};

} // namespace sorvan::platform
