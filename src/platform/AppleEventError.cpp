/*
 * Builds the ErrorObject for an event status code: the code itself, the OSStatus domain, and a
 * text picked by a switch with a numbered fallback.
 */
#include "platform/AppleEventError.h"

namespace sorvan::platform {

namespace {

QString statusText(std::int32_t code)
{
    switch (code) {
    case AppleEventErrorCode::processNotFound:
        return QStringLiteral("Application isn’t running.");
    case AppleEventErrorCode::coercionFailed:
        return QStringLiteral("Can’t make some data into the expected type.");
    case AppleEventErrorCode::parameterMissing:
        return QStringLiteral("Some parameter is missing for a command.");
    case AppleEventErrorCode::eventNotHandled:
        return QStringLiteral("The event wasn’t handled.");
    case AppleEventErrorCode::timedOut:
        return QStringLiteral("AppleEvent timed out.");
    case AppleEventErrorCode::noSuchObject:
        return QStringLiteral("Can’t get object.");
    case AppleEventErrorCode::writeDenied:
        return QStringLiteral("Can’t set that.");
    default:
        // A code without a case keeps its number in the text: -50 ends in "(OSStatus error -50.)".
        // Zero lands here too, so call this only for a failure.
        return QStringLiteral("The operation couldn’t be completed. (OSStatus error %1.)").arg(code);
    }
}

} // namespace

ErrorObject appleEventError(std::int32_t code)
{
    return ErrorObject(osStatusErrorDomain, code, statusText(code));
}

} // namespace sorvan::platform
