#pragma once

#include <QString>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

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

// The name the platform prints for a result code ("kAXErrorInvalidUIElement"); an unknown
// code prints as its number.
QString axErrorName(AXError code);

class AccessibilityElementObject;
class AccessibilityValue;

// An element reference; null stands for "no element". Two references to the same object are
// the same element; references to different objects may still name the same element (see
// elementsEqual).
using AccessibilityElement = std::shared_ptr<const AccessibilityElementObject>;

// One accessibility element of another process (an application, a window, a control of a
// window, an element made from a remote token) or the system-wide element. Implementations
// keep only what names the element, never a copy of its attributes, so every call goes to
// the live application. Every call that messages the application may block up to the
// element's messaging time-out and then answer cannotComplete; outputs are written only on
// success.
class AccessibilityElementObject {
public:
    virtual ~AccessibilityElementObject() = default;

    // The process the element belongs to (the element's pid read). Never messages the application.
    virtual AXError processIdentifier(std::int32_t& pid) const = 0;

    // The attribute's value; success may come without a value.
    virtual AXError copyAttributeValue(const QString& attribute, std::optional<AccessibilityValue>& value) const = 0;
    virtual AXError isAttributeSettable(const QString& attribute, bool& settable) const = 0;
    virtual AXError setAttributeValue(const QString& attribute, const AccessibilityValue& value) const = 0;
    virtual AXError copyActionNames(std::vector<QString>& names) const = 0;
    virtual AXError performAction(const QString& action) const = 0;
    // How long later calls on this element wait for the application; 0 restores the default.
    // On the system-wide element it sets the default of every element. Never messages.
    virtual AXError setMessagingTimeout(float seconds) const = 0;
    // The element at a point of the global top-left space: anywhere for the system-wide
    // element, inside the application for an application element.
    virtual AXError copyElementAtPosition(float x, float y, AccessibilityElement& element) const = 0;

    // Whether both name the same element of the same application (the platform's equality of
    // element objects). An element made anew for a window equals the ones made before, unless
    // the application replaced the window's element in between.
    virtual bool isEqual(const AccessibilityElementObject& other) const = 0;
};

// The platform's equality of two references; null equals only null.
bool elementsEqual(const AccessibilityElement& a, const AccessibilityElement& b);

} // namespace sorvan::platform
