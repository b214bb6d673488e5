#include "repository/JSONWorkspaceRepositoryStorage.h"

#include "foundation/AtomicFile.h"
#include "foundation/Log.h"
#include "foundation/PathFolders.h"
#include "foundation/PrivateFiles.h"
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

// A save's temporary file, named as the save names the file it renames over the catalog. A process killed between the two steps
// leaves it behind, complete, and nothing else would ever remove it.
void removeLeftoverSaveFiles(const QString& savedFile)
{
    const QDir folder = QFileInfo(savedFile).absoluteDir();
    for (const QString& name : leftoverTemporaryFiles(savedFile)) {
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
    for (const QString& folder : foldersDownTo(directory)) {
        if (QFileInfo::exists(folder))
            continue;
        // One by one rather than QDir::mkpath: the error number says whether the disk is full
        // or the folder is read-only.
        if (const int error = makePrivateFolder(folder))
            throw WorkspaceFileError(writeKind(error), folder, systemErrorText(error));
        const QString parent = QFileInfo(folder).absolutePath();
        if (const int error = syncFolder(parent))
            throw WorkspaceFileError(writeKind(error), parent, systemErrorText(error));
    }
    if (!QFileInfo(directory).isDir())
        throw WorkspaceFileError(writeKind(ENOTDIR), directory, systemErrorText(ENOTDIR));
}

} // namespace

JSONWorkspaceRepositoryStorage::JSONWorkspaceRepositoryStorage(QUrl directoryURL, FileWriter writer, OpenedHook opened,
                                                               SaveGuard guard)
    : directoryURL_(std::move(directoryURL))
    , writer_(std::move(writer))
    , opened_(std::move(opened))
    , guard_(std::move(guard))
{
    if (!writer_)
        writer_ = [](const QString& path, const QByteArray& bytes, AtomicFileWritten* written) {
            return writeFileAtomically(path, bytes, written);
        };
}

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
    const QString path = fileURL().toLocalFile();
    loaded_.reset();
    // Only beside the catalog itself: beside the file a linked catalog leads to, another copy of
    // Sorvan sharing that file may be in the middle of its save.
    removeLeftoverSaveFiles(path);
    const QFileInfo info(path);
    if (!info.exists()) {
        // A link that cannot be followed is no missing catalog: a save would fail on it, or
        // write a new catalog somewhere the person never meant.
        for (const QString& item : {directoryURL_.toLocalFile(), path}) {
            if (const std::optional<AtomicFileFailure> link = unfollowableLink(item))
                throw WorkspaceFileError(Kind::readNoSuchFile, item, link->reason);
        }
        loaded_ = Version{};
        return std::nullopt;
    }
    if (info.isDir())
        throw WorkspaceFileError(Kind::readUnknown, path, QStringLiteral("Is a directory"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw WorkspaceFileError(readKind(file.error()), path, file.errorString());
    if (opened_)
        opened_();
    // The identity of the open file, not of whatever the path names by now (another writer's
    // file renamed into place), and before the bytes: a file rewritten while it is read then
    // shows as changed.
    const std::optional<FileIdentity> before = fileIdentity(file.handle());
    if (!before)
        throw WorkspaceFileError(Kind::readUnknown, path, systemErrorText(errno));
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw WorkspaceFileError(readKind(file.error()), path, file.errorString());
    loaded_ = Version{before, bytes};
    return bytes;
}

void JSONWorkspaceRepositoryStorage::acceptLoaded()
{
    if (loaded_)
        known_ = *std::exchange(loaded_, std::nullopt);
}

void JSONWorkspaceRepositoryStorage::save(const QByteArray& bytes)
{
    if (guard_)
        guard_();
    const QString directory = directoryURL_.toLocalFile();
    makeDirectory(directory);
    const QString path = fileURL().toLocalFile();
    AtomicFileWritten written;
    if (const std::optional<AtomicFileFailure> failure = writer_(path, bytes, &written))
        throw WorkspaceFileError(writeKind(*failure), failure->path, failure->reason);
    // The identity of the file this save wrote, as the writer read it before its rename: the
    // path may already name another writer's file. A shared copy of the bytes: none are
    // copied, and no digest of a large catalog is computed on every commit for a comparison
    // that is rarely needed.
    known_ = Version{written.identity, bytes};
    // The new file is the catalog now, for every reader; failing the save here would leave
    // the repository holding a document older than the file.
    if (const int error = syncFolder(written.folder))
        logError(lcWorkspaceRepository(), "event=catalogDirectoryNotSynced reason=%1", systemErrorText(error));
}

std::optional<FileIdentity> JSONWorkspaceRepositoryStorage::identity() const
{
    return fileIdentity(fileURL().toLocalFile());
}

bool JSONWorkspaceRepositoryStorage::changedSinceLastAccess() const
{
    const std::optional<FileIdentity> now = identity();
    // A file it knew that is gone, or a catalog made a link that cannot be followed, is another
    // writer's doing, which the next load reports.
    if (!now)
        return known_.identity.has_value() || unfollowableLink(directoryURL_.toLocalFile())
            || unfollowableLink(fileURL().toLocalFile());
    if (now == known_.identity)
        return false;
    // Another identity may hold the same bytes (a copy put back, a file touched).
    QFile file(fileURL().toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        return true;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return true;
    if (!known_.identity || bytes != known_.bytes)
        return true;
    known_.identity = now;
    return false;
}

} // namespace sorvan
