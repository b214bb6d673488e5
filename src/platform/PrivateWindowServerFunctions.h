#pragma once

#include "platform/AccessibilityElement.h"
#include "platform/Value.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace sorvan::platform {

// The private window-server and accessibility functions Sorvan resolves by name at run time,
// with the shapes a loader's implementation must have. Results that the system hands over
// as new arrays are values here; nothing stands for a null result.
namespace PrivateWindowServerFunctions {

inline const QString skyLightPath = QStringLiteral("/System/Library/PrivateFrameworks/SkyLight.framework/SkyLight");
inline const QString applicationServicesPath =
    QStringLiteral("/System/Library/Frameworks/ApplicationServices.framework/ApplicationServices");

inline const QString mainConnectionIDName = QStringLiteral("SLSMainConnectionID");
inline const QString copyManagedDisplaySpacesName = QStringLiteral("SLSCopyManagedDisplaySpaces");
inline const QString copySpacesForWindowsName = QStringLiteral("SLSCopySpacesForWindows");
inline const QString copyWindowsWithOptionsAndTagsName = QStringLiteral("SLSCopyWindowsWithOptionsAndTags");
inline const QString windowIsOrderedInName = QStringLiteral("SLSWindowIsOrderedIn");
inline const QString managedDisplaySetCurrentSpaceName = QStringLiteral("SLSManagedDisplaySetCurrentSpace");
inline const QString getWindowName = QStringLiteral("_AXUIElementGetWindow");
inline const QString createWithRemoteTokenName = QStringLiteral("_AXUIElementCreateWithRemoteToken");

// The connection to the window server; 0 when there is none.
using MainConnectionID = std::function<std::int32_t()>;
// One dictionary per managed display group.
using CopyManagedDisplaySpaces = std::function<std::optional<Value>(std::int32_t connection)>;
// The Space numbers of the windows in the array of window numbers.
using CopySpacesForWindows =
    std::function<std::optional<Value>(std::int32_t connection, std::int32_t selectionMask, const Value& windows)>;
// The window numbers on the Spaces of the array; the tag words are in-out.
using CopyWindowsWithOptionsAndTags =
    std::function<std::optional<Value>(std::int32_t connection, std::uint32_t owner, const Value& spaces,
                                       std::uint32_t options, std::uint64_t* setTags, std::uint64_t* clearTags)>;
// The window number behind an accessibility element; an accessibility error code.
using GetWindow = std::function<AXError(const AccessibilityElement& element, std::uint32_t* windowNumber)>;
// An element of another process made from a remote token; null when none could be made.
using CreateWithRemoteToken = std::function<AccessibilityElement(const QByteArray& token)>;
// Whether a window is ordered in, written to the output byte; a window-server error code.
using WindowIsOrderedIn =
    std::function<std::int32_t(std::int32_t connection, std::uint32_t window, std::uint8_t* orderedIn)>;

// Shows a Space on the managed display group of the identifier, as switching desktops does;
// a window-server error code.
using ManagedDisplaySetCurrentSpace =
    std::function<std::int32_t(std::int32_t connection, const QString& displayIdentifier, std::uint64_t space)>;

} // namespace PrivateWindowServerFunctions

// Window-server error codes.
namespace CGErrorCode {
inline constexpr std::int32_t success = 0;
inline constexpr std::int32_t failure = 1000;
inline constexpr std::int32_t illegalArgument = 1001;
inline constexpr std::int32_t invalidConnection = 1002;
} // namespace CGErrorCode

} // namespace sorvan::platform
