#pragma once

#include "model/WorkspaceCatalogDocument.h"

#include <cstdint>
#include <exception>
#include <optional>
#include <vector>

namespace sorvan {

// What a commit of several independent Scene changes hands back: the catalog once, and one
// answer per request in the order they were given.
struct WorkspaceRepositoryBatchCommit {
    struct Outcome {
        std::optional<std::uint64_t> resultingWorkspaceRevision; // absent after a deletion or a failure
        std::uint64_t committedCatalogRevision = 0; // of the commit that applied the change; 0 on failure
        bool didApply = false; // false when answered from an earlier receipt, or on failure
        std::exception_ptr failure; // why this request changed nothing; null when it succeeded
    };

    WorkspaceCatalogDocument document; // the catalog as the repository holds it after the call
    std::vector<Outcome> outcomes;
};

} // namespace sorvan
