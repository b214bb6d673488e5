#pragma once

#include "platform/ErrorObject.h"

#include <QString>

#include <cstdint>

namespace sorvan::platform {

// The domain of the platform's status codes, which event errors are reported in.
inline const QString osStatusErrorDomain = QStringLiteral("NSOSStatusErrorDomain");

// Status codes of the event interface.
namespace AppleEventErrorCode {
inline constexpr std::int32_t processNotFound = -600;        // the target application is not running
inline constexpr std::int32_t coercionFailed = -1700;        // a value of the wrong type
inline constexpr std::int32_t parameterMissing = -1701;      // a required parameter is absent
inline constexpr std::int32_t eventNotHandled = -1708;       // the target does not handle the event
inline constexpr std::int32_t timedOut = -1712;              // no reply within the time-out
inline constexpr std::int32_t noSuchObject = -1728;          // the object named does not exist
inline constexpr std::int32_t writeDenied = -10006;          // the property cannot be set
} // namespace AppleEventErrorCode

// The error the platform reports for a status code of the event interface, with its own
// text ("AppleEvent timed out.").
ErrorObject appleEventError(std::int32_t code);

} // namespace sorvan::platform
