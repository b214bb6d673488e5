#include "repository/JSONWorkspaceRepositoryStorage.h"

#include "foundation/AtomicFile.h"
#include "foundation/Log.h"
#include "repository/WorkspaceFileError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>


namespace sorvan {

namespace {

using Kind = WorkspaceFileError::Kind;

Kind readKind(QFileDevice::FileError error)
{
    return error == QFileDevice::PermissionsError ? Kind::readNoPermission : Kind::readUnknown;
}

Kind writeKind(const AtomicFileFailure& failure)
{
    switch (failure.kind()) {
    case AtomicFileFailure::Kind::noPermission:
        return Kind::writeNoPermission;
    case AtomicFileFailure::Kind::outOfSpace:
        return Kind::writeOutOfSpace;
    case AtomicFileFailure::Kind::missingFolder:
        // What the platform reports for a write into a folder that is not there.
        return Kind::noSuchFile;
    case AtomicFileFailure::Kind::other:
        break;
    }
    return Kind::writeUnknown;
}

// A save's temporary file: the catalog's name, a dot and six random letters or digits, as
// the save names the file it renames over the catalog. A process killed between the two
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

Kind writeKind(int systemError)
{
    return writeKind(AtomicFileFailure{systemError, {}, {}});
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
    for (auto made = missing.crbegin(); made != missing.crend(); ++made) {
        // mkdir rather than QDir::mkpath: the error number says whether the disk is full or
        // the folder is read-only.
        if (::mkdir(QFile::encodeName(*made).constData(), 0777) != 0 && errno != EEXIST)
            throw WorkspaceFileError(writeKind(errno), *made, systemErrorText(errno));
        const QString parent = QFileInfo(*made).absolutePath();
        if (const int error = syncFolder(parent))
            throw WorkspaceFileError(writeKind(error), parent, systemErrorText(error));
    }
    if (!QFileInfo(directory).isDir())
        throw WorkspaceFileError(writeKind(ENOTDIR), directory, systemErrorText(ENOTDIR));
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
    if (!info.exists()) {
        knownIdentity_.reset();
        knownBytes_.clear();
        return std::nullopt;
    }
    if (info.isDir())
        throw WorkspaceFileError(Kind::readUnknown, path, QStringLiteral("Is a directory"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw WorkspaceFileError(readKind(file.error()), path, file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw WorkspaceFileError(readKind(file.error()), path, file.errorString());
    remember(bytes);
    return bytes;
}

void JSONWorkspaceRepositoryStorage::save(const QByteArray& bytes)
{
    const QString directory = directoryURL_.toLocalFile();
    makeDirectory(directory);
    const QString path = fileURL().toLocalFile();
    if (const std::optional<AtomicFileFailure> failure = writeFileAtomically(path, bytes))
        throw WorkspaceFileError(writeKind(*failure), failure->path, failure->reason);
    remember(bytes);
    // The new file is the catalog now, for every reader; failing the save here would leave
    // the repository holding a document older than the file.
    if (const int error = syncFolder(directory))
        logError(lcWorkspaceRepository(), "event=catalogDirectoryNotSynced reason=%1", systemErrorText(error));
}

std::optional<JSONWorkspaceRepositoryStorage::Identity> JSONWorkspaceRepositoryStorage::identity() const
{
    struct stat info {};
    if (::stat(QFile::encodeName(fileURL().toLocalFile()).constData(), &info) != 0)
        return std::nullopt;
    return Identity{static_cast<unsigned long long>(info.st_dev), static_cast<unsigned long long>(info.st_ino),
                    static_cast<long long>(info.st_size),
                    static_cast<long long>(info.st_mtim.tv_sec) * 1'000'000'000LL + info.st_mtim.tv_nsec};
}

void JSONWorkspaceRepositoryStorage::remember(const QByteArray& bytes) const
{
    knownIdentity_ = identity();
    // A shared copy: no bytes are copied, and no digest of a large catalog is computed on every
    // commit for a comparison that is rarely needed.
    knownBytes_ = bytes;
}

bool JSONWorkspaceRepositoryStorage::changedSinceLastAccess() const
{
    const std::optional<Identity> now = identity();
    if (!now || now == knownIdentity_)
        return false;
    // Another identity may hold the same bytes (a copy put back, a file touched).
    QFile file(fileURL().toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return true;
    if (!knownIdentity_ || bytes != knownBytes_)
        return true;
    knownIdentity_ = now;
    return false;
}

} // namespace sorvan
