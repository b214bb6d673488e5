#pragma once

#include "foundation/Message.h"

#include <QString>

#include <exception>

namespace sorvan {

// Why the saved Scene catalog could not be loaded, in terms a person can act on, and the
// folder that holds it. While it stands Sorvan has no repository: it saves no Scene and leaves
// the file exactly as it found it.
struct WorkspaceCatalogReadFailure {
    enum class Cause {
        damaged,      // cut off, empty, not shaped as a catalog, failing its rules, or an older schema
        notReadable,  // the file system would not give the file's bytes (or the load failed otherwise)
        newerVersion, // a schema newer than this program's, so written by a newer Sorvan
        unfollowableLink, // the catalog or its folder is a link that loops or leads into a missing folder
    };

    Cause cause = Cause::damaged;
    QString folder; // the folder of the catalog file, as a person types it

    // The cause of what a load of the catalog threw, or of what WorkspaceRepository's
    // unreadableCatalog gives.
    static Cause causeOf(const std::exception& error);
    // The failure of a load that threw `error`, for the catalog file at `catalogFilePath`.
    static WorkspaceCatalogReadFailure of(const std::exception& error, const QString& catalogFilePath);

    // The banner's title: the catalog cannot be read.
    L10n::Message title() const;
    // What happened, that the file stays as it is, where it is, and what a person can do.
    L10n::Message explanation() const;
    // Why a new Scene cannot be made while the catalog cannot be read.
    static L10n::Message savingUnavailable();

    friend bool operator==(const WorkspaceCatalogReadFailure&, const WorkspaceCatalogReadFailure&) = default;
};

// The cause's name in log lines.
QString toLogText(WorkspaceCatalogReadFailure::Cause cause);

} // namespace sorvan
