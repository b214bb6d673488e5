#pragma once

#include "foundation/Geometry.h"
#include "platform/Value.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace sorvan::platform {

// Keys of a window description (a dictionary per window).
namespace WindowDescriptionKey {
inline const QString number = QStringLiteral("kCGWindowNumber");
inline const QString ownerPID = QStringLiteral("kCGWindowOwnerPID");
inline const QString bounds = QStringLiteral("kCGWindowBounds");
inline const QString layer = QStringLiteral("kCGWindowLayer");
inline const QString isOnscreen = QStringLiteral("kCGWindowIsOnscreen");
inline const QString ownerName = QStringLiteral("kCGWindowOwnerName");
inline const QString name = QStringLiteral("kCGWindowName");
} // namespace WindowDescriptionKey

// Options of the window list (bit values of the platform's list options).
namespace WindowListOption {
inline constexpr std::uint32_t all = 0;
inline constexpr std::uint32_t onScreenOnly = 1u << 0;
// Only the window named as the list's reference window.
inline constexpr std::uint32_t includingWindow = 1u << 3;
inline constexpr std::uint32_t excludeDesktopElements = 1u << 4;
} // namespace WindowListOption

// The window server's public window list. Each answer is the raw array of window
// descriptions, or nothing when the call failed; readers check every type they use.
class WindowList {
public:
    virtual ~WindowList() = default;

    // Descriptions of all windows, front to back, filtered by WindowListOption bits. The
    // reference window (0: none) is the one that includingWindow keeps.
    virtual std::optional<Value> copyWindowInfo(std::uint32_t options, std::uint32_t relativeToWindow = 0) = 0;
    // Descriptions of the given windows, in the order asked; unknown numbers are left out.
    virtual std::optional<Value> createDescriptionFromArray(const std::vector<std::uint32_t>& windowNumbers) = 0;
};

// The bounds dictionary of a description ("X", "Y", "Width", "Height"), and back. The
// conversion fails unless the value is a dictionary holding all four as numbers.
std::optional<WorkspaceRect> rectFromDictionary(const Value& value);
Value dictionaryFromRect(const WorkspaceRect& rect);

} // namespace sorvan::platform
