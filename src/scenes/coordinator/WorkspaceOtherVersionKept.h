#pragma once

#include "model/WorkspaceDefinition.h"
#include "repository/WorkspaceRepositoryRequest.h"

namespace sorvan {

// The saved Scene as another writer saved it, kept as a Scene of its own (`copy`) by the very
// commit that saves the edit over it, which is based on `theirs.revision`.
struct WorkspaceOtherVersionKept {
    WorkspaceDefinition theirs;
    WorkspaceRepositoryRequest copy;
};

} // namespace sorvan
