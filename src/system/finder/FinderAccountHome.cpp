#include "system/finder/FinderAccountHome.h"

#include "foundation/Log.h"
#include "foundation/LogCategories.h"

#include <QDir>

#include <cerrno>
#include <cstring>
#include <pwd.h>
#include <unistd.h>

namespace sorvan {

std::optional<QString> resolveAccountHome(const AccountRecordReader& read, long initialSize)
{
    std::size_t size = initialSize > 4096 ? static_cast<std::size_t>(initialSize) : 4096;
    size = std::min(size, accountRecordBufferCap);
    while (true) {
        std::vector<char> buffer(size, 0);
        const AccountRecordRead result = read(buffer);
        if (result.code == ERANGE && size < accountRecordBufferCap) {
            size = std::min(size * 2, accountRecordBufferCap);
            continue;
        }
        if (result.code != 0) {
            logError(lcLocationIcon(), "Account home lookup failed: %1",
                     QStringLiteral("getpwuid_r: %1 (errno %2)")
                         .arg(QString::fromLocal8Bit(std::strerror(result.code)))
                         .arg(result.code));
            return std::nullopt;
        }
        if (!result.home || result.home->isEmpty()) {
            logError(lcLocationIcon(), "Account home lookup failed: %1",
                     QStringLiteral("getpwuid_r returned no home directory for uid=%1").arg(getuid()));
            return std::nullopt;
        }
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
        if (code == 0 && found && found->pw_dir)
            result.home = QString::fromLocal8Bit(found->pw_dir);
        return result;
    };
    return resolveAccountHome(read, sysconf(_SC_GETPW_R_SIZE_MAX));
}

} // namespace sorvan
