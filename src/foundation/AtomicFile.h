#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace sorvan {

// Why a file could not be replaced: the system's error number (0 when the failure has none,
// such as a target that is a folder), the item that failed and the system's own text.
struct AtomicFileFailure {
    int systemError = 0;
    QString path;
    QString reason;

    // The failure as a kind a person can act on. A folder that is not there (ENOENT) is most
    // often a link into a drive that is not connected; `path` is then that folder.
    enum class Kind { noPermission, outOfSpace, missingFolder, other };
    Kind kind() const;
};

// What tells one version of a file from another without reading it: a replaced file has
// another inode, a rewritten one another size or modification time.
struct FileIdentity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = 0;
    long long modifiedNanoseconds = 0;
    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the file at `path`, through links; nothing when there is none.
std::optional<FileIdentity> fileIdentity(const QString& path);
// The identity of the file open as `descriptor`, whatever its path names by now; nothing (with
// errno set) when the system cannot say.
std::optional<FileIdentity> fileIdentity(int descriptor);

// The file that `path` names once its symbolic links are followed, chains included, the last
// one possibly missing: `path` itself when it is no link. Nothing (with `failure` set) when a
// chain loops or a link cannot be read.
std::optional<QString> resolvedFilePath(const QString& path, AtomicFileFailure* failure = nullptr);

// Why `path`, a symbolic link, cannot be followed to a file that is or can be made there: ELOOP
// for a loop (in the chain or in a folder on the way), ENOENT for a link into a folder that is
// not there (a drive not connected; `path` of the failure is that folder). Nothing when `path`
// is no link, or leads to an item or to a missing file in a folder that is there.
std::optional<AtomicFileFailure> unfollowableLink(const QString& path);

// What writeFileAtomically replaced: the file itself (the final target of a link) and its
// identity, read from the open file before the rename, so that another writer's rename just
// after it is never taken for this one.
struct AtomicFileWritten {
    QString path;
    FileIdentity identity;
    // The folder the file went into, as the system resolved it (links and ".." followed, as
    // the rename did): the one to sync. Cleaning `path` as text would name another folder when
    // a link's text climbs out of a linked folder.
    QString folder;
};

// Looks at the temporary file, whole and synced, before it replaces the target: nothing when
// it may, else why not (the write then fails with that reason and error number 0).
using AtomicFileCheck = std::function<std::optional<QString>(const QString& temporaryPath)>;

// Makes `bytes` the content of the file at `path`, whole or not at all: writes a temporary
// file beside it (the target's name, ".sorvan-tmp-" and six letters or digits), checks every write,
// syncs it and renames it over the target; the caller then syncs the target's folder
// (written->folder), where a failure no longer undoes the save. A target that exists keeps its
// permissions, and its owner and group where the process may (its new contents stay private
// until then); one that is not writable is refused, as it would be edited in place. A new one
// is private (0600, PrivateFiles.h), as is every temporary file. On failure the target is
// untouched and the temporary file removed. The folder must exist.
//
// A `path` that is a symbolic link is written through: the temporary file goes beside the
// link's final target and replaces that, so the link stays a link (to a synced folder, say). A
// missing target is made when its folder exists; a target whose folder is missing (a drive not
// connected) fails as missingFolder and nothing is written.
//
// Written by hand because every step's error number matters: a full disk (ENOSPC, EDQUOT,
// EFBIG) must fail the save and say so, and QSaveFile both hides the number and, for a write
// under its buffer, can miss a failed final flush and rename a cut-off file into place.
std::optional<AtomicFileFailure> writeFileAtomically(const QString& path, const QByteArray& bytes,
                                                     AtomicFileWritten* written = nullptr,
                                                     const AtomicFileCheck& check = {});

// The temporary files writeFileAtomically made beside `path` (not through a link) that are
// still there: a process ended between writing one and renaming it leaves it behind, and
// nothing else ever removes it. Their names, in the folder of `path`.
QStringList leftoverTemporaryFiles(const QString& path);

// Syncs a folder, so that an entry made or renamed in it survives a power loss. Returns 0 or
// the system's error number.
int syncFolder(const QString& path);

} // namespace sorvan
