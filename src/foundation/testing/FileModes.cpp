/*
 * Sets the umask for a scope and reads an item's permission bits as octal text.
 */
#include "foundation/testing/FileModes.h"

#include <QFile>

#include <sys/stat.h>

namespace sorvan::testing {

ScopedUmask::ScopedUmask(mode_t mask) : saved_(::umask(mask)) {}

ScopedUmask::~ScopedUmask()
{
    ::umask(saved_);
}

std::string permissionsOf(const QString& path)
{
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return "none";
    // Drops the file type but keeps setuid, setgid and sticky: 0100600 becomes "600".
    return QString::number(info.st_mode & 07777, 8).toStdString();
}

} // namespace sorvan::testing
