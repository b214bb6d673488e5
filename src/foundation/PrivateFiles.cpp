#include "foundation/PrivateFiles.h"

#include "foundation/PathFolders.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>

namespace sorvan {

int makePrivateFolder(const QString& path)
{
    const QByteArray encoded = QFile::encodeName(path);
    if (::mkdir(encoded.constData(), privateFolderMode) == 0)
        return 0;
    if (errno != EEXIST)
        return errno;
    // There already: a folder, or a link to one, will do; a link that cannot be followed says
    // why (ENOENT into a missing folder, ELOOP), and anything else stands in the way.
    struct stat there {};
    if (::stat(encoded.constData(), &there) != 0)
        return errno;
    return S_ISDIR(there.st_mode) ? 0 : ENOTDIR;
}

int makePrivateFolders(const QString& path)
{
    for (const QString& folder : foldersDownTo(path)) {
        if (const int error = makePrivateFolder(folder))
            return error;
    }
    return 0;
}

int openPrivateFile(const QString& path, int flags)
{
    return ::open(QFile::encodeName(path).constData(), flags, privateFileMode);
}

bool openPrivateFile(QFile& file, QIODeviceBase::OpenMode mode)
{
    return file.open(mode, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

} // namespace sorvan
