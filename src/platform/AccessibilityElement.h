#pragma once

#include <cstdint>
#include <memory>

namespace sorvan::platform {

// Result codes of the accessibility interface.
using AXError = std::int32_t;
namespace AXErrorCode {
inline constexpr AXError success = 0;
inline constexpr AXError failure = -25200;
inline constexpr AXError illegalArgument = -25201;
inline constexpr AXError invalidUIElement = -25202;
inline constexpr AXError invalidUIElementObserver = -25203;
inline constexpr AXError cannotComplete = -25204;
inline constexpr AXError attributeUnsupported = -25205;
inline constexpr AXError actionUnsupported = -25206;
inline constexpr AXError notificationUnsupported = -25207;
inline constexpr AXError notImplemented = -25208;
inline constexpr AXError notificationAlreadyRegistered = -25209;
inline constexpr AXError notificationNotRegistered = -25210;
inline constexpr AXError apiDisabled = -25211;
inline constexpr AXError noValue = -25212;
inline constexpr AXError parameterizedAttributeUnsupported = -25213;
inline constexpr AXError notEnoughPrecision = -25214;
} // namespace AXErrorCode

// One accessibility element of another process: an application, a window, or an element made
// from a remote token. Implementations keep only what names the element, never a copy of
// its attributes, so every read goes to the live application.
class AccessibilityElementObject {
public:
    virtual ~AccessibilityElementObject() = default;

    // The process the element belongs to (the element's pid read).
    virtual AXError processIdentifier(std::int32_t& pid) const = 0;
};

// An element reference; null stands for "no element". Two references to the same object are
// the same element.
using AccessibilityElement = std::shared_ptr<const AccessibilityElementObject>;

} // namespace sorvan::platform
