#pragma once

#include "platform/ErrorObject.h"

#include <QString>

namespace sorvan {

// The domain of the errors the location icons make themselves.
inline const QString finderLocationIconErrorDomain = QStringLiteral("Sorvan.LocationIcon");

// A C library failure: the POSIX domain, the errno value as code, "<call>: <system text>" as
// description. No path goes into it, so its text may be logged in clear.
platform::ErrorObject finderPosixError(int code, const QString& call);

// The location icons' own errors: 1 the account record has no home, 2 a system symbol is
// missing, 3 a sidebar image file cannot be decoded (its path under NSFilePathErrorKey).
platform::ErrorObject finderAccountHomeMissingError(unsigned uid);
platform::ErrorObject finderSymbolUnavailableError(const QString& name);
platform::ErrorObject finderUndecodableImageError(const QString& path);

} // namespace sorvan
