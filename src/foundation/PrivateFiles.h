#pragma once

#include <QIODeviceBase>
#include <QString>

class QFile;

namespace sorvan {

// What Sorvan makes in a home is the person's alone (their Scenes, window titles, preferences
// and logs): every folder it makes 0700, every file 0600, not "0666 less the umask". Only what
// is made here gets these modes; a folder or file that is there already keeps its own.
inline constexpr unsigned privateFolderMode = 0700;
inline constexpr unsigned privateFileMode = 0600;

// Makes the one folder `path`, private: 0 when made or when a folder (or a link to one) is
// there already, ENOTDIR when something else is, else the system's error number (ENOENT or
// ELOOP for a link there that cannot be followed).
int makePrivateFolder(const QString& path);

// Makes `path` and every missing folder above it, private, one by one: unlike QDir::mkpath,
// the system's error number says why one could not be made. 0 or that number.
int makePrivateFolders(const QString& path);

// ::open of `path` with `flags`, the file private when O_CREAT makes it: the descriptor, or -1
// with errno set.
int openPrivateFile(const QString& path, int flags);

// QFile::open in `mode`, the file private when the open makes it.
bool openPrivateFile(QFile& file, QIODeviceBase::OpenMode mode);

} // namespace sorvan
