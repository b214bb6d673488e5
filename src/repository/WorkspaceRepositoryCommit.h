#pragma once

#include "model/WorkspaceCatalogDocument.h"

#include <QUuid>

#include <cstdint>
#include <optional>

namespace sorvan {

// What an applied or replayed Scene change, or a completed migration, hands back.
struct WorkspaceRepositoryCommit {
    WorkspaceCatalogDocument document; // the catalog as the repository holds it after the call
    QUuid workspaceID;
    std::optional<std::uint64_t> resultingWorkspaceRevision; // absent after a deletion
    std::uint64_t committedCatalogRevision = 0; // of the commit that applied the change
    bool didApply = false; // false when answered from an earlier receipt

    friend bool operator==(const WorkspaceRepositoryCommit&, const WorkspaceRepositoryCommit&) = default;
};

} // namespace sorvan
