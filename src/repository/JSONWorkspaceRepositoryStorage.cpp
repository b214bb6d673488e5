#include "repository/JSONWorkspaceRepositoryStorage.h"

#include "foundation/Log.h"
#include "repository/WorkspaceFileError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace sorvan {

namespace {

using Kind = WorkspaceFileError::Kind;

Kind readKind(QFileDevice::FileError error)
{
    return error == QFileDevice::PermissionsError ? Kind::readNoPermission : Kind::readUnknown;
}

Kind writeKind(QFileDevice::FileError error)
{
    switch (error) {
    case QFileDevice::PermissionsError:
        return Kind::writeNoPermission;
    case QFileDevice::ResourceError:
        return Kind::writeOutOfSpace;
    default:
        return Kind::writeUnknown;
    }
}

// A save's temporary file: the catalog's name, a dot and six random letters or digits, as
// QSaveFile names the file it renames over the catalog. A process killed between the two
// steps leaves it behind, complete, and nothing else would ever remove it.
bool isLeftoverSaveFile(const QString& name)
{
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(QString::fromLatin1(JSONWorkspaceRepositoryStorage::fileName))
        + QStringLiteral("\\.[A-Za-z0-9]{6}")));
    return pattern.match(name).hasMatch();
}

void removeLeftoverSaveFiles(const QString& directory)
{
    const QDir folder(directory);
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    for (const QString& name : names) {
        if (!isLeftoverSaveFile(name))
            continue;
        QFile file(folder.filePath(name));
        if (file.remove())
            logNotice(lcWorkspaceRepository(), "event=leftoverSaveFileRemoved name=%1", name);
        else
            logError(lcWorkspaceRepository(), "event=leftoverSaveFileKept name=%1 reason=%2", name, file.errorString());
    }
}

// A new or renamed entry of a directory survives a power loss only once the directory itself
// is synced; the file's own data QSaveFile has synced already.
// Returns 0, or the system's error number.
int syncDirectory(const QString& path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return errno;
    const int error = ::fsync(descriptor) == 0 ? 0 : errno;
    ::close(descriptor);
    return error;
}

QString systemErrorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Creates the directory with its missing parents and syncs the parent of each one made.
void makeDirectory(const QString& directory)
{
    QStringList missing; // the outermost last
    for (QFileInfo info(directory); !info.exists(); info.setFile(info.absolutePath())) {
        missing.append(info.absoluteFilePath());
        if (info.isRoot())
            break;
    }
    if (!QDir().mkpath(directory))
        throw WorkspaceFileError(Kind::writeUnknown, directory, QStringLiteral("Cannot create the directory"));
    for (auto made = missing.crbegin(); made != missing.crend(); ++made) {
        const QString parent = QFileInfo(*made).absolutePath();
        if (const int error = syncDirectory(parent))
            throw WorkspaceFileError(Kind::writeUnknown, parent, systemErrorText(error));
    }
}

} // namespace

QUrl JSONWorkspaceRepositoryStorage::defaultDirectoryURL()
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QUrl::fromLocalFile(QDir(data).filePath(QStringLiteral("Sorvan")));
}

QUrl JSONWorkspaceRepositoryStorage::fileURL() const
{
    return QUrl::fromLocalFile(QDir(directoryURL_.toLocalFile()).filePath(QString::fromLatin1(fileName)));
}

std::optional<QByteArray> JSONWorkspaceRepositoryStorage::load() const
{
    removeLeftoverSaveFiles(directoryURL_.toLocalFile());
    const QString path = fileURL().toLocalFile();
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    if (info.isDir())
        throw WorkspaceFileError(Kind::readUnknown, path, QStringLiteral("Is a directory"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw WorkspaceFileError(readKind(file.error()), path, file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw WorkspaceFileError(readKind(file.error()), path, file.errorString());
    return bytes;
}

void JSONWorkspaceRepositoryStorage::save(const QByteArray& bytes)
{
    const QString directory = directoryURL_.toLocalFile();
    makeDirectory(directory);
    const QString path = fileURL().toLocalFile();
    // QSaveFile writes beside the target, flushes and renames; when anything fails it removes
    // its temporary file and leaves the target as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw WorkspaceFileError(writeKind(file.error()), path, file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const WorkspaceFileError error(writeKind(file.error()), path, file.errorString());
        file.cancelWriting();
        throw error;
    }
    if (!file.commit())
        throw WorkspaceFileError(writeKind(file.error()), path, file.errorString());
    // The new file is the catalog now, for every reader; failing the save here would leave
    // the repository holding a document older than the file.
    if (const int error = syncDirectory(directory))
        logError(lcWorkspaceRepository(), "event=catalogDirectoryNotSynced reason=%1", systemErrorText(error));
}

} // namespace sorvan
