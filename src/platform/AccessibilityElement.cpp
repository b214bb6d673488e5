/*
 * Gives result codes their printable names for messages, and settles whether two element
 * references, either of which may be null, mean the same element.
 */
#include "platform/AccessibilityElement.h"

namespace sorvan::platform {

QString axErrorName(AXError code)
{
    switch (code) {
    case AXErrorCode::success:
        return QStringLiteral("kAXErrorSuccess");
    case AXErrorCode::failure:
        return QStringLiteral("kAXErrorFailure");
    case AXErrorCode::illegalArgument:
        return QStringLiteral("kAXErrorIllegalArgument");
    case AXErrorCode::invalidUIElement:
        return QStringLiteral("kAXErrorInvalidUIElement");
    case AXErrorCode::invalidUIElementObserver:
        return QStringLiteral("kAXErrorInvalidUIElementObserver");
    case AXErrorCode::cannotComplete:
        return QStringLiteral("kAXErrorCannotComplete");
    case AXErrorCode::attributeUnsupported:
        return QStringLiteral("kAXErrorAttributeUnsupported");
    case AXErrorCode::actionUnsupported:
        return QStringLiteral("kAXErrorActionUnsupported");
    case AXErrorCode::notificationUnsupported:
        return QStringLiteral("kAXErrorNotificationUnsupported");
    case AXErrorCode::notImplemented:
        return QStringLiteral("kAXErrorNotImplemented");
    case AXErrorCode::notificationAlreadyRegistered:
        return QStringLiteral("kAXErrorNotificationAlreadyRegistered");
    case AXErrorCode::notificationNotRegistered:
        return QStringLiteral("kAXErrorNotificationNotRegistered");
    case AXErrorCode::apiDisabled:
        return QStringLiteral("kAXErrorAPIDisabled");
    case AXErrorCode::noValue:
        return QStringLiteral("kAXErrorNoValue");
    case AXErrorCode::parameterizedAttributeUnsupported:
        return QStringLiteral("kAXErrorParameterizedAttributeUnsupported");
    case AXErrorCode::notEnoughPrecision:
        return QStringLiteral("kAXErrorNotEnoughPrecision");
    default:
        // AXError is a plain integer, so a value outside the list compiles and arrives here. It
        // keeps its number in the text: -1 prints as "-1".
        return QString::number(code);
    }
}

bool elementsEqual(const AccessibilityElement& a, const AccessibilityElement& b)
{
    // Answers for null references first, because the line below dereferences a. Two nulls are
    // equal, and one null against an element is not.
    if (!a || !b) {
        return !a && !b;
    }
    // Comparing the shared pointers compares addresses, which settles the same object without a
    // virtual call. Different objects may still name one element, so only isEqual can answer no
    // here.
    return a == b || a->isEqual(*b);
}

} // namespace sorvan::platform
