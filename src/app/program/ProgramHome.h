#pragma once

#include "foundation/Json.h"
#include "foundation/Message.h"
#include "platform/UserDefaults.h"
#include "repository/JSONWorkspaceRepositoryStorage.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace sorvan {

class HomeLock;

// The simulated user's home as the program prepares it before launching. Each step throws
// std::runtime_error, naming the path, when the file system refuses it.
class ProgramHome {
public:
    // Why the program cannot take the home, in words for the person who started it: what()
    // in English, message() in the language in effect when shown. The program ends with it.
    class Refusal : public std::runtime_error {
    public:
        explicit Refusal(L10n::Message message);
        const L10n::Message& message() const { return message_; }

    private:
        L10n::Message message_;
    };
    // Another copy of Sorvan holds the home: two writers would each save their own catalog over
    // the other's.
    class InUse : public Refusal {
    public:
        explicit InUse(const QString& homePath);
    };
    // The home's lock file cannot be made, opened or locked (a full or read-only disk, a folder
    // Sorvan may not write, a folder in the file's place, a link that cannot be followed, a file
    // system without locks): the message names the file, what is wrong with it, and what to do.
    class LockUnavailable : public Refusal {
    public:
        LockUnavailable(const QString& lockPath, int error);
    };
    // The setup's home is a file, not a folder: nothing of Sorvan's can go in it.
    class NotAFolder : public Refusal {
    public:
        explicit NotAFolder(const QString& homePath);
    };
    // The home folder, or one on its way, cannot be made (`error`, the system's number): a
    // read-only disk, a full one, a folder that may not be written.
    class CannotMake : public Refusal {
    public:
        CannotMake(const QString& homePath, int error);
    };
    // The Scene catalog of a new home cannot be written (`error`, the system's number): a full
    // disk, a read-only one, a folder that may not be written.
    class CatalogNotWritten : public Refusal {
    public:
        CatalogNotWritten(const QString& catalogPath, int error);
    };

    // The lock file of a home: "Library/Application Support/Sorvan/sorvan.lock".
    static QString lockPath(const QString& homePath);
    // Makes this program the home's one writer for as long as the returned lock lives: a lock
    // the kernel holds on the lock file (see HomeLock), so none is ever left behind by a copy
    // that ended, however it ended. Throws InUse while another running copy holds it, and
    // LockUnavailable when the file cannot be made or opened.
    static std::unique_ptr<HomeLock> lock(const QString& homePath);
    // What a save of the Scene catalog runs first: the home removed while the program runs is
    // made again with its lock (HomeLock::keep); once another copy took it, the save is refused
    // with WorkspaceFileError (lockingFailure). Nothing once the lock is gone.
    static std::function<void()> catalogSaveGuard(std::weak_ptr<HomeLock> lock);
    // The same guard for a write of the preferences, on their writer's thread: homeInUse once
    // another copy took the home, nothing otherwise.
    static std::function<std::optional<platform::UserDefaultsSaveFailure>()> preferencesSaveGuard(
        std::weak_ptr<HomeLock> lock);
    // The first folder on the way to `folder` (its parents first, then itself) that is not
    // there; none when all are. What a start finds, so that one that cannot use the home
    // leaves it as it found it.
    static std::optional<QString> firstMissingFolder(const QString& folder);
    // Removes `folder` and its parents up to `firstMade` (one of them) while they are empty:
    // the folders a start made (see firstMissingFolder), once what it put in them is gone.
    static void removeMadeFolders(const QString& folder, const QString& firstMade);
    // Whether something other than a folder (a file) stands where the home goes.
    static bool isTakenByFile(const QString& homePath);
    // Creates the home folder, with its parents, when it is missing. Throws NotAFolder when
    // the home is a file, CannotMake when it cannot be made.
    static void prepare(const QString& homePath);
    // The same without a word: whether the home is a folder by now. Where it is not, nothing
    // tries to write in it (the log) before prepare refuses it in one line of its own.
    static bool makeQuietly(const QString& homePath);
    // Writes `seed` as the Scene catalog of the workspace directory (created when missing)
    // when the directory holds no catalog file yet; true when it wrote one. An existing
    // catalog, valid or not, is never replaced. A catalog that is a link is written through it;
    // one that links into a missing folder fails, naming that folder. Any other failure to make
    // the directory or write the file (a full disk) throws CatalogNotWritten and logs the
    // system's error. `writer` writes the file (writeFileAtomically when empty), as the
    // catalog's storage does.
    static bool seedSceneCatalog(const QUrl& workspaceDirectory, const json::Value& seed,
                                 const JSONWorkspaceRepositoryStorage::FileWriter& writer = {});
};

} // namespace sorvan
