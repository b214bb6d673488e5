#pragma once

#include "foundation/Message.h"

#include <QString>

#include <exception>
#include <optional>

namespace sorvan {

class WorkspaceRepositoryError;

// A change to the Scene catalog (a save from the editor, a delete from the drawer) that did not
// reach the file, in the words a person reads for it, whichever change it was: what failed,
// with a stable code for the log. What to do depends on the change, so each caller adds its
// own words for each cause. Error domains, codes and the file's path stay in the log.
struct WorkspaceCatalogWriteFailure {
    enum class Cause {
        folderNotWritable, // the folder or the catalog file cannot be written (read-only)
        outOfSpace,        // the disk is full or holds no more files
        missingFolder,     // the catalog links into a folder that is not there
        otherSaveFailure,  // any other write failure
        catalogChanged,    // another writer's catalog was found in the way
        sceneChanged,      // another writer changed this Scene meanwhile
        sceneDeleted,      // the Scene was deleted meanwhile
        homeInUse,         // another copy of Sorvan took the home meanwhile
    };

    Cause cause = Cause::otherSaveFailure;
    QString code;        // "SCENE-105" …, for the log
    L10n::Message title; // what failed

    // The failure `error` describes, or nothing when it is no failure to write the catalog.
    static std::optional<WorkspaceCatalogWriteFailure> of(const std::exception_ptr& error);
    static std::optional<WorkspaceCatalogWriteFailure> of(const WorkspaceRepositoryError& error);
};

} // namespace sorvan
