/*
 * Readies the home folder for a start and guards it while the program runs. A start that fails
 * throws a Refusal whose message tells the user what to change, picked from the system's error
 * number, while the number itself goes to the log. The lock taken here is then watched by the two
 * save guards, which hold it weakly and ask it before a write whether the home is still this
 * copy's. The remaining functions make the home, undo the folders a start made, and write the
 * first Scene catalog when there is none.
 */
#include "app/program/ProgramHome.h"

#include "app/program/HomeLock.h"
#include "foundation/AtomicFile.h"
#include "foundation/PathFolders.h"
#include "foundation/PrivateFiles.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "repository/JSONWorkspaceRepositoryStorage.h"
#include "repository/WorkspaceFileError.h"

#include "foundation/Log.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace sorvan {

namespace {

// `path` is put in the sentence as it comes, so callers convert its separators first. The switch
// names each cause and has no default, which lets the compiler point out a cause added later
// without a sentence.
L10n::Message lockUnavailableMessage(const QString& path, HomeLock::Refused::Cause cause)
{
    switch (cause) {
    case HomeLock::Refused::Cause::noSpace:
        return L10n::message("Sorvan 无法启动：无法创建锁文件“", path,
                             "”，因为磁盘已满或无法再容纳更多文件。请在该磁盘上腾出空间，或在设置文件的“home”中为 "
                             "Sorvan 指定另一个主文件夹。");
    case HomeLock::Refused::Cause::readOnly:
        return L10n::message("Sorvan 无法启动：无法创建锁文件“", path,
                             "”，因为该磁盘是只读的。请在设置文件的“home”中为 Sorvan 指定一个可写磁盘上的主文件夹。");
    case HomeLock::Refused::Cause::noPermission:
        return L10n::message("Sorvan 无法启动：没有权限创建或打开锁文件“", path,
                             "”。请允许写入它所在的文件夹，或在设置文件的“home”中为 Sorvan 指定另一个主文件夹。");
    case HomeLock::Refused::Cause::notAFile:
        return L10n::message("Sorvan 无法启动：锁文件“", path,
                             "”是一个文件夹，不是文件。请移走或重命名这个文件夹，或在设置文件的“home”中为 Sorvan 指定另一个主文件夹。");
    case HomeLock::Refused::Cause::unfollowableLink:
        return L10n::message("Sorvan 无法启动：锁文件“", path,
                             "”或它所在的文件夹是一个无法跟随的链接：它形成循环，或指向一个不存在的文件夹（也许在一个未连接的驱动器上）。"
                             "请连接该驱动器，或修正或移除这个链接，或在设置文件的“home”中为 Sorvan 指定另一个主文件夹。");
    case HomeLock::Refused::Cause::noLocks:
        return L10n::message("Sorvan 无法启动：锁文件“", path,
                             "”所在的文件系统不支持文件锁，因此 Sorvan 无法确保只有一个副本使用这个主文件夹。请在设置文件的“home”中为 "
                             "Sorvan 指定一个本地磁盘上的主文件夹。");
    // The general sentence serves for held too, but lock() throws InUse for that cause before it
    // gets here.
    case HomeLock::Refused::Cause::held:
    case HomeLock::Refused::Cause::other:
        break;
    }
    return L10n::message("Sorvan 无法启动：无法创建或打开锁文件“", path,
                         "”。请确认它所在的文件夹存在且可以写入，或在设置文件的“home”中为 Sorvan 指定另一个主文件夹。");
}

// Reads the error through the lock's own table, so both agree on what counts as a full or
// read-only disk. A refused permission (EACCES) takes the general sentence, which already asks for
// a folder that can be written to.
L10n::Message cannotMakeMessage(const QString& path, int error)
{
    switch (HomeLock::Refused::causeOf(error)) {
    case HomeLock::Refused::Cause::readOnly:
        return L10n::message("Sorvan 无法启动：无法创建主文件夹“", path,
                             "”，因为该磁盘是只读的。请在设置文件的“home”中为 Sorvan 指定一个可写磁盘上的主文件夹。");
    case HomeLock::Refused::Cause::noSpace:
        return L10n::message("Sorvan 无法启动：无法创建主文件夹“", path,
                             "”，因为磁盘已满或无法再容纳更多文件。请在该磁盘上腾出空间，或在设置文件的“home”中为 "
                             "Sorvan 指定另一个主文件夹。");
    default:
        break;
    }
    return L10n::message("Sorvan 无法启动：无法创建主文件夹“", path,
                         "”。请确认它所在的文件夹可以写入，或在设置文件的“home”中为 Sorvan 指定另一个主文件夹。");
}

L10n::Message catalogNotWrittenMessage(const QString& path, int error)
{
    // Goes by the error number itself rather than causeOf, which has no case for EFBIG and would
    // file it under other.
    switch (error) {
    // A write past a file-size limit stops as a full disk does.
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return L10n::message("Sorvan 无法启动：无法写入 Scene 清单“", path,
                             "”，因为磁盘已满或无法再容纳更多文件。请在该磁盘上腾出空间，或在设置文件的“home”中为 "
                             "Sorvan 指定另一个主文件夹。");
    case EROFS:
        return L10n::message("Sorvan 无法启动：无法写入 Scene 清单“", path,
                             "”，因为该磁盘是只读的。请在设置文件的“home”中为 Sorvan 指定一个可写磁盘上的主文件夹。");
    case EACCES:
    case EPERM:
        return L10n::message("Sorvan 无法启动：没有权限写入 Scene 清单“", path,
                             "”。请允许写入它所在的文件夹，或在设置文件的“home”中为 Sorvan 指定另一个主文件夹。");
    default:
        break;
    }
    return L10n::message("Sorvan 无法启动：无法写入 Scene 清单“", path,
                         "”。请确认它所在的文件夹存在且可以写入，或在设置文件的“home”中为 Sorvan 指定另一个主文件夹。");
}

// What every write into the home runs first: the home removed while the program runs is made
// again with its lock (HomeLock::keep). The lock file's path once another copy took the home;
// nothing while the lock is held or gone, or when it could not be taken for any other cause,
// which the write meets and says itself.
std::optional<QString> takenByAnotherCopy(const std::weak_ptr<HomeLock>& lock)
{
    // The strong reference keeps the lock object alive through keep(), even if its owner lets go
    // of it on another thread meanwhile. Once the owner has let go there is nothing to guard, and
    // the write goes ahead.
    const std::shared_ptr<HomeLock> held = lock.lock();
    if (!held)
        return std::nullopt;
    const std::optional<HomeLock::Refused> refused = held->keep();
    if (!refused)
        return std::nullopt;
    logError(lcWorkspaceRepository(), "event=homeLockLost errno=%1 reason=%2", refused->error,
             QString::fromLocal8Bit(std::strerror(refused->error)));
    if (refused->cause != HomeLock::Refused::Cause::held)
        return std::nullopt;
    return held->path();
}

} // namespace

// what() carries the English text, while the message is kept so that it can be put in another
// language. The base class is built before the member, so the text is taken before the message is
// moved from.
ProgramHome::Refusal::Refusal(L10n::Message message)
    : std::runtime_error(L10n::text(message, AppLanguage::english).toStdString())
    , message_(std::move(message))
{
}

ProgramHome::InUse::InUse(const QString& homePath)
    : Refusal(L10n::message("Sorvan 已在使用主文件夹“", QDir::toNativeSeparators(homePath),
                            "”运行。请先退出那个副本，或在设置文件的“home”中为这个副本指定另一个主文件夹。"))
{
}

// Takes the error number rather than the cause, and works the cause out again with causeOf, the
// same way HomeLock did.
ProgramHome::LockUnavailable::LockUnavailable(const QString& lockPath, int error)
    : Refusal(lockUnavailableMessage(QDir::toNativeSeparators(lockPath), HomeLock::Refused::causeOf(error)))
{
}

ProgramHome::NotAFolder::NotAFolder(const QString& homePath)
    : Refusal(L10n::message("Sorvan 无法启动：主文件夹“", QDir::toNativeSeparators(homePath),
                            "”是一个文件，不是文件夹。请在设置文件的“home”中为 Sorvan 指定一个文件夹，或移走这个文件。"))
{
}

ProgramHome::CannotMake::CannotMake(const QString& homePath, int error)
    : Refusal(cannotMakeMessage(QDir::toNativeSeparators(homePath), error))
{
}

ProgramHome::CatalogNotWritten::CatalogNotWritten(const QString& catalogPath, int error)
    : Refusal(catalogNotWrittenMessage(QDir::toNativeSeparators(catalogPath), error))
{
}

// Copies keep each other out only by locking the same file: a changed path would let an older and
// a newer copy run on one home together.
QString ProgramHome::lockPath(const QString& homePath)
{
    return QDir(homePath).filePath(QStringLiteral("Library/Application Support/Sorvan/sorvan.lock"));
}

// Returns the lock or throws, never null. Taking it makes the folders down to the lock file, the
// home among them, so firstMissingFolder tells what a start will make only when asked before this.
std::unique_ptr<HomeLock> ProgramHome::lock(const QString& homePath)
{
    const QString path = lockPath(homePath);
    auto taken = HomeLock::take(path);
    if (auto* lock = std::get_if<std::unique_ptr<HomeLock>>(&taken))
        return std::move(*lock);
    const HomeLock::Refused refused = std::get<HomeLock::Refused>(taken);
    logNotice(lcWorkspaceRepository(), "event=homeNotLocked path=%1 errno=%2 reason=%3", path, refused.error,
              QString::fromLocal8Bit(std::strerror(refused.error)));
    // Held by another copy is the one cause the user settles by quitting a program, so it has its
    // own type and names the home, not the lock file.
    if (refused.cause == HomeLock::Refused::Cause::held)
        throw InUse(homePath);
    throw LockUnavailable(path, refused.error);
}

// The guard reports by throwing, where preferencesSaveGuard returns its failure. Both stop a save
// only when another copy has the home; any other trouble with the lock lets the write try.
std::function<void()> ProgramHome::catalogSaveGuard(std::weak_ptr<HomeLock> lock)
{
    return [lock = std::move(lock)] {
        if (const std::optional<QString> lockFile = takenByAnotherCopy(lock))
            throw WorkspaceFileError(WorkspaceFileError::Kind::lockingFailure, *lockFile,
                                     QStringLiteral("another copy of Sorvan holds the home's lock"));
    };
}

std::function<std::optional<platform::UserDefaultsSaveFailure>()> ProgramHome::preferencesSaveGuard(
    std::weak_ptr<HomeLock> lock)
{
    return [lock = std::move(lock)]() -> std::optional<platform::UserDefaultsSaveFailure> {
        if (!takenByAnotherCopy(lock))
            return std::nullopt;
        return platform::UserDefaultsSaveFailure{platform::UserDefaultsSaveFailure::Cause::homeInUse, {}};
    };
}

// Goes through the folders in the order foldersDownTo gives them. A file standing in the way
// counts as missing, since it is no folder, while a link to a folder counts as there.
std::optional<QString> ProgramHome::firstMissingFolder(const QString& folder)
{
    for (const QString& onTheWay : foldersDownTo(folder)) {
        if (!QFileInfo(onTheWay).isDir())
            return onTheWay;
    }
    return std::nullopt;
}

// Climbs from `folder` up to and including `firstMade`. With /a/b/c and /a/b it removes c, then b,
// and leaves /a alone. The first folder that cannot be removed ends the climb, as its parents are
// then not empty either.
void ProgramHome::removeMadeFolders(const QString& folder, const QString& firstMade)
{
    const QString top = QDir::cleanPath(QDir(firstMade).absolutePath());
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    // The added slash compares whole names: /a/bc does not pass for a folder inside /a/b. A
    // `folder` outside `firstMade` is left untouched, as the climb from it would never meet its
    // end.
    if (path != top && !path.startsWith(top + QLatin1Char('/')))
        return;
    // rmdir removes only an empty folder: anything another program put there meanwhile stays.
    while (QDir().rmdir(path) && path != top)
        path = QFileInfo(path).absolutePath();
}

// Follows links, so a link to a file counts as a file. A link that leads nowhere does not exist by
// this test and is left for makePrivateFolders to meet.
bool ProgramHome::isTakenByFile(const QString& homePath)
{
    const QFileInfo home(homePath);
    return home.exists() && !home.isDir();
}

// The file test comes first so that a file in the home's place gets its own sentence rather than
// the general one for a folder that could not be made.
void ProgramHome::prepare(const QString& homePath)
{
    if (isTakenByFile(homePath))
        throw NotAFolder(homePath);
    if (const int error = makePrivateFolders(homePath)) {
        logNotice(lcWorkspaceRepository(), "event=homeNotMade path=%1 errno=%2 reason=%3", homePath, error,
                  QString::fromLocal8Bit(std::strerror(error)));
        throw CannotMake(homePath, error);
    }
}

// The same two steps as prepare, but the answer is a bool: nothing is logged or thrown here.
bool ProgramHome::makeQuietly(const QString& homePath)
{
    return !isTakenByFile(homePath) && makePrivateFolders(homePath) == 0;
}

// True when the seed was written, false when a catalog was already there, which is left as it is;
// every failure throws. A `writer`, when given, stands in for writeFileAtomically.
bool ProgramHome::seedSceneCatalog(const QUrl& workspaceDirectory, const json::Value& seed,
                                   const JSONWorkspaceRepositoryStorage::FileWriter& writer)
{
    const QString directory = workspaceDirectory.toLocalFile();
    const QString path = QDir(directory).filePath(QString::fromLatin1(JSONWorkspaceRepositoryStorage::fileName));
    // Follows links, so one that loops or leads to a missing file gets past this and is dealt with
    // below.
    if (QFileInfo::exists(path))
        return false;
    // A link that loops is no catalog to seed: said in words, not in the system's.
    if (const std::optional<AtomicFileFailure> link = unfollowableLink(path); link && link->systemError == ELOOP)
        throw std::runtime_error(QStringLiteral("cannot write the Scene catalog %1: it is a link that cannot be "
                                                "followed, as it leads round in a loop. Mend the link, or remove it to "
                                                "start with the setup file's Scenes.")
                                     .arg(QDir::toNativeSeparators(path))
                                     .toStdString());
    if (const int error = makePrivateFolders(directory)) {
        logError(lcWorkspaceRepository(), "event=catalogNotSeeded path=%1 errno=%2 reason=%3", directory, error,
                 QString::fromLocal8Bit(std::strerror(error)));
        throw CatalogNotWritten(path, error);
    }
    AtomicFileWritten written;
    const QByteArray bytes = json::encodePretty(seed);
    if (const std::optional<AtomicFileFailure> failure =
            writer ? writer(path, bytes, &written) : writeFileAtomically(path, bytes, &written)) {
        logError(lcWorkspaceRepository(), "event=catalogNotSeeded path=%1 errno=%2 reason=%3", failure->path,
                 failure->systemError, failure->reason);
        // The catalog's own folder was made above, so a folder missing now is where a link leads.
        // The sentence names that folder, which the user would not find from the catalog's path.
        if (failure->kind() == AtomicFileFailure::Kind::missingFolder)
            throw std::runtime_error(QStringLiteral("cannot write the Scene catalog %1: it links into the folder %2, "
                                                    "which does not exist. Connect the drive that holds it, or remove "
                                                    "the link to start with the setup file's Scenes.")
                                         .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(failure->path))
                                         .toStdString());
        throw CatalogNotWritten(path, failure->systemError);
    }
    // Syncs the folder the write reported, which need not be `directory` when the catalog is a
    // link. A new file's name is sure to outlast a power cut only once its folder is synced.
    syncFolder(written.folder);
    return true;
}

} // namespace sorvan
