/*
 * Examines one item with lstat for its kind and with the mount information for its volume. A
 * failed lstat is thrown as a POSIX error, while missing volume information merely leaves values
 * absent.
 */
#include "system/finder/FinderResourceValues.h"

#include "system/finder/FinderLocationIconErrors.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>
#include <sys/stat.h>

namespace sorvan {

namespace {

// File systems whose data lives on another machine.
bool isNetworkFileSystem(const QByteArray& type)
{
    // Names must match whole and in case, so a variant such as "nfs4" needs an entry of its own
    // beside "nfs".
    static constexpr std::array<std::string_view, 17> network{
        "9p",    "afs",    "ceph",  "cifs", "coda", "davfs", "fuse.davfs2", "fuse.glusterfs", "fuse.sshfs",
        "glusterfs", "lustre", "ncpfs", "nfs", "nfs4", "smb3", "smbfs", "sshfs"};
    const std::string_view name(type.constData(), static_cast<std::size_t>(type.size()));
    return std::find(network.begin(), network.end(), name) != network.end();
}

} // namespace

FinderResourceValues readFinderResourceValues(const QUrl& fileURL)
{
    const QString path = fileURL.path(QUrl::FullyDecoded);
    struct stat status {};
    // An empty path is reported as a missing item without asking the system.
    if (path.isEmpty())
        throw finderPosixError(ENOENT, QStringLiteral("lstat"));
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        throw finderPosixError(errno, QStringLiteral("lstat"));
    FinderResourceValues values;
    values.isDirectory = S_ISDIR(status.st_mode);
    // The extension counts for folders alone: a folder "Tool.APP" is a package, a plain file of
    // that name is not.
    values.isPackage = *values.isDirectory
                       && QFileInfo(path).suffix().compare(QStringLiteral("app"), Qt::CaseInsensitive) == 0;
    // A link is not followed, so it is neither a volume nor on one of its own.
    if (S_ISLNK(status.st_mode)) {
        // Whether the volume is local stays absent, so the classifier does not take a link for a
        // local folder.
        values.isVolume = false;
        return values;
    }
    const QStorageInfo storage(path);
    // Without valid mount information both volume values stay absent rather than false.
    if (storage.isValid()) {
        // The mount table holds resolved paths.
        values.isVolume = QDir::cleanPath(storage.rootPath()) == QFileInfo(path).canonicalFilePath();
        values.volumeIsLocal = !isNetworkFileSystem(storage.fileSystemType());
    }
    return values;
}

} // namespace sorvan
