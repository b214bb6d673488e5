#include "app/program/ProgramHome.h"

#include "foundation/AtomicFile.h"
#include "repository/JSONWorkspaceRepositoryStorage.h"

#include "foundation/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include <stdexcept>

namespace sorvan {

namespace {

void makeFolder(const QString& path)
{
    if (!QDir().mkpath(path))
        throw std::runtime_error(QStringLiteral("cannot create the folder %1").arg(path).toStdString());
}

} // namespace

ProgramHome::InUse::InUse(const QString& homePath)
    : std::runtime_error(QStringLiteral("Sorvan is already running with the home %1. Quit that copy first, or "
                                        "give this one another home in its setup file (\"home\").")
                             .arg(QDir::toNativeSeparators(homePath))
                             .toStdString())
{
}

std::unique_ptr<QLockFile> ProgramHome::lock(const QString& homePath)
{
    const QString folder = QDir(homePath).filePath(QStringLiteral("Library/Application Support/Sorvan"));
    if (!QDir().mkpath(folder)) {
        logNotice(lcWorkspaceRepository(), "event=homeNotLocked reason=the folder cannot be created");
        return nullptr;
    }
    auto lock = std::make_unique<QLockFile>(QDir(folder).filePath(QStringLiteral("sorvan.lock")));
    // Only a lock whose process is gone is stale, however old it is.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0))
        return lock;
    switch (lock->error()) {
    case QLockFile::LockFailedError:
        throw InUse(homePath);
    case QLockFile::PermissionError:
    case QLockFile::UnknownError:
    case QLockFile::NoError:
        break;
    }
    logNotice(lcWorkspaceRepository(), "event=homeNotLocked reason=the lock file cannot be made");
    return nullptr;
}

void ProgramHome::prepare(const QString& homePath)
{
    makeFolder(homePath);
}

bool ProgramHome::seedSceneCatalog(const QUrl& workspaceDirectory, const json::Value& seed)
{
    const QString directory = workspaceDirectory.toLocalFile();
    const QString path = QDir(directory).filePath(QString::fromLatin1(JSONWorkspaceRepositoryStorage::fileName));
    if (QFileInfo::exists(path))
        return false;
    makeFolder(directory);
    AtomicFileWritten written;
    if (const std::optional<AtomicFileFailure> failure = writeFileAtomically(path, json::encodePretty(seed), &written)) {
        if (failure->kind() == AtomicFileFailure::Kind::missingFolder)
            throw std::runtime_error(QStringLiteral("cannot write the Scene catalog %1: it links into the folder %2, "
                                                    "which does not exist. Connect the drive that holds it, or remove "
                                                    "the link to start with the setup file's Scenes.")
                                         .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(failure->path))
                                         .toStdString());
        throw std::runtime_error(
            QStringLiteral("cannot write the Scene catalog %1: %2").arg(path, failure->reason).toStdString());
    }
    syncFolder(QFileInfo(written.path).absolutePath());
    return true;
}

} // namespace sorvan
