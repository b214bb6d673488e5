/*
 * Builds the error objects for failed C library calls and for the location icons' own failures.
 * The latter share one domain and are told apart by their codes.
 */
#include "system/finder/FinderLocationIconErrors.h"

#include <cstring>

namespace sorvan {

platform::ErrorObject finderPosixError(int code, const QString& call)
{
    // ENOENT from "lstat" reads "lstat: No such file or directory" in an English locale;
    // strerror's bytes are decoded with the local encoding.
    return platform::ErrorObject(QStringLiteral("NSPOSIXErrorDomain"), code,
                                 call + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(code)));
}

platform::ErrorObject finderAccountHomeMissingError(unsigned uid)
{
    return platform::ErrorObject(finderLocationIconErrorDomain, 1,
                                 QStringLiteral("getpwuid_r returned no home directory for uid=%1").arg(uid));
}

platform::ErrorObject finderSymbolUnavailableError(const QString& name)
{
    return platform::ErrorObject(finderLocationIconErrorDomain, 2, QStringLiteral("System symbol unavailable: ") + name);
}

platform::ErrorObject finderUndecodableImageError(const QString& path)
{
    // Unlike the POSIX error's text, this description contains the path, which matters to whoever
    // logs it.
    return platform::ErrorObject(finderLocationIconErrorDomain, 3, QStringLiteral("Unable to decode sidebar image: ") + path,
                                 std::nullopt, std::nullopt,
                                 {{QStringLiteral("NSFilePathErrorKey"), platform::Value::fromText(path)}});
}

} // namespace sorvan
