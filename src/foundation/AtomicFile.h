#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace sorvan {

// Why a file could not be replaced: the system's error number (0 when the failure has none,
// such as a target that is a folder), the item that failed and the system's own text.
struct AtomicFileFailure {
    int systemError = 0;
    QString path;
    QString reason;

    // The failure as a kind a person can act on.
    enum class Kind { noPermission, outOfSpace, other };
    Kind kind() const;
};

// Makes `bytes` the content of the file at `path`, whole or not at all: writes a temporary
// file beside it (the target's name, a dot and six letters or digits), checks every write,
// syncs it and renames it over the target; the caller then syncs the folder (syncFolder), where
// a failure no longer undoes the save. A target that exists keeps its permissions; one that is
// not writable is refused, as it would be edited in place. On failure the target is untouched
// and the temporary file removed. The folder must exist.
//
// Written by hand because every step's error number matters: a full disk (ENOSPC, EDQUOT,
// EFBIG) must fail the save and say so, and QSaveFile both hides the number and, for a write
// under its buffer, can miss a failed final flush and rename a cut-off file into place.
std::optional<AtomicFileFailure> writeFileAtomically(const QString& path, const QByteArray& bytes);

// Syncs a folder, so that an entry made or renamed in it survives a power loss. Returns 0 or
// the system's error number.
int syncFolder(const QString& path);

} // namespace sorvan
