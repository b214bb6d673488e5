/*
 * Finds the home folder of the process's account in the user database. resolveFinderAccountHome
 * wraps getpwuid_r in a reader, resolveAccountHome calls that reader with growing buffers until it
 * has a path or an error, and finderAccountHome keeps the first outcome.
 */
#include "system/finder/FinderAccountHome.h"

#include "foundation/Log.h"
#include "foundation/LogCategories.h"
#include "system/finder/FinderLocationIconErrors.h"
#include "system/finder/NSErrorSnapshot.h"

#include <QDir>

#include <cerrno>
#include <pwd.h>
#include <unistd.h>

namespace sorvan {

namespace {

std::optional<QString> lookupFailed(const Error& error)
{
    logError(lcLocationIcon(), "Account home lookup failed: %1", NSErrorSnapshot(error).diagnosticText());
    return std::nullopt;
}

} // namespace

std::optional<QString> resolveAccountHome(const AccountRecordReader& read, long initialSize)
{
    // sysconf answers -1 when it has no limit to report, so the sign is dealt with before the cast
    // to an unsigned size: -1 becomes 4096.
    std::size_t size = initialSize > 4096 ? static_cast<std::size_t>(initialSize) : 4096;
    size = std::min(size, accountRecordBufferCap);
    while (true) {
        std::vector<char> buffer(size, 0);
        const AccountRecordRead result = read(buffer);
        // At the cap ERANGE falls through to the error branch, which ends the loop. Doubling from
        // 4096 to 1048576 takes nine reads at most.
        if (result.code == ERANGE && size < accountRecordBufferCap) {
            size = std::min(size * 2, accountRecordBufferCap);
            continue;
        }
        if (result.code != 0)
            return lookupFailed(finderPosixError(result.code, QStringLiteral("getpwuid_r")));
        // getpwuid_r reports an account it cannot find as code 0 with a null record, so success
        // alone does not prove a home.
        if (!result.home || result.home->isEmpty())
            return lookupFailed(finderAccountHomeMissingError(getuid()));
        const QString home = QDir::cleanPath(*result.home);
        logInfo(lcLocationIcon(), "Resolved Finder account home=%1", logPrivate(home));
        return home;
    }
}

std::optional<QString> resolveFinderAccountHome()
{
    const uid_t uid = getuid();
    const auto read = [uid](std::vector<char>& buffer) {
        passwd record{};
        passwd* found = nullptr;
        const int code = getpwuid_r(uid, &record, buffer.data(), buffer.size(), &found);
        AccountRecordRead result{code, std::nullopt};
        // pw_dir points into the buffer, so the text is copied out before the buffer goes away.
        if (code == 0 && found && found->pw_dir)
            result.home = QString::fromLocal8Bit(found->pw_dir);
        return result;
    };
    return resolveAccountHome(read, sysconf(_SC_GETPW_R_SIZE_MAX));
}

const std::optional<QString>& finderAccountHome()
{
    // A function-local static: made once, safely from any thread, whatever the outcome.
    static const std::optional<QString> home = resolveFinderAccountHome();
    return home;
}

} // namespace sorvan
