#include "app/program/HomeLock.h"

#include "foundation/PrivateFiles.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sorvan {

HomeLock::Refused::Cause HomeLock::Refused::causeOf(int error)
{
    switch (error) {
    case EWOULDBLOCK:
        return Cause::held;
    case ENOSPC:
    case EDQUOT:
        return Cause::noSpace;
    case EROFS:
        return Cause::readOnly;
    case EACCES:
    case EPERM:
        return Cause::noPermission;
    case EISDIR:
        return Cause::notAFile;
    // Every folder on the way was made or found, so a missing one is where a link leads.
    case ENOENT:
    case ELOOP:
        return Cause::unfollowableLink;
    // What flock answers on a file system without locks; open never does.
    case ENOLCK:
    case EOPNOTSUPP:
    case EINVAL:
        return Cause::noLocks;
    default:
        return Cause::other;
    }
}

std::variant<std::unique_ptr<HomeLock>, HomeLock::Refused> HomeLock::take(const QString& path)
{
    const auto refused = [](int error) { return Refused{Refused::causeOf(error), error}; };
    if (const int error = makePrivateFolders(QFileInfo(path).absolutePath()))
        return refused(error);
    // Read-only: a lock needs no writing, so an existing file is locked on a full or read-only
    // disk alike. Not inherited by programs this one starts.
    const int descriptor = openPrivateFile(path, O_RDONLY | O_CREAT | O_CLOEXEC);
    if (descriptor < 0)
        return refused(errno);
    int result = 0;
    do {
        result = ::flock(descriptor, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int error = errno;
        ::close(descriptor);
        return refused(error);
    }
    // A copy that could not use the home removes the file it locked (removeFile): a lock taken
    // on that file as it went holds nothing, and the one to take is the file at the path now.
    struct stat locked {};
    struct stat there {};
    const bool found = ::stat(QFile::encodeName(path).constData(), &there) == 0;
    const bool gone = !found && errno == ENOENT;
    if (::fstat(descriptor, &locked) == 0
        && (gone || (found && (locked.st_dev != there.st_dev || locked.st_ino != there.st_ino)))) {
        ::close(descriptor);
        return take(path);
    }
    return std::unique_ptr<HomeLock>(new HomeLock(descriptor, path));
}

void HomeLock::removeFile()
{
    const std::lock_guard held(mutex_);
    // Removed while locked, so that no other copy holds this file's lock once it is gone.
    ::unlink(QFile::encodeName(path_).constData());
}

std::optional<HomeLock::Refused> HomeLock::keep()
{
    const std::lock_guard held(mutex_);
    struct stat locked {};
    struct stat there {};
    if (::fstat(descriptor_, &locked) == 0 && ::stat(QFile::encodeName(path_).constData(), &there) == 0
        && locked.st_dev == there.st_dev && locked.st_ino == there.st_ino)
        return std::nullopt;
    auto taken = take(path_);
    if (auto* lock = std::get_if<std::unique_ptr<HomeLock>>(&taken)) {
        // The new lock's object takes the old descriptor and closes it.
        std::swap(descriptor_, (*lock)->descriptor_);
        return std::nullopt;
    }
    return std::get<Refused>(taken);
}

HomeLock::~HomeLock()
{
    // Closing the last descriptor of the open file releases the lock.
    ::close(descriptor_);
}

} // namespace sorvan
