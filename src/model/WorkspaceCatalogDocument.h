#pragma once

#include "foundation/Json.h"
#include "model/WorkspaceDefinition.h"
#include "model/WorkspaceMigrationOperation.h"
#include "model/WorkspaceOperationReceipt.h"

#include <cstdint>
#include <vector>

namespace sorvan {

// The whole Scene catalog as the file "workspaces-v2.json" holds it. Changed only as a whole:
// the repository builds the next document, validates and writes it, then keeps it.
struct WorkspaceCatalogDocument {
    // The one format this program reads and writes.
    static constexpr std::int64_t currentSchemaVersion = 2;

    std::int64_t schemaVersion = currentSchemaVersion;
    std::uint64_t catalogRevision = 0; // 0 until the first commit; +1 per commit
    std::vector<WorkspaceDefinition> workspaces;
    std::vector<WorkspaceOperationReceipt> completedOperations; // in commit order; old ones are dropped
    std::vector<WorkspaceMigrationOperation> migrationOperations;

    // Schema 2, revision 0 and no entries: the catalog before anything was saved.
    static WorkspaceCatalogDocument empty() { return {}; }

    // All five keys are required; a missing, null or mistyped one fails the whole document.
    static WorkspaceCatalogDocument fromJson(const json::Decoder& decoder);
    // Writes all five keys, empty lists as empty arrays.
    json::Value toJson() const;

    friend bool operator==(const WorkspaceCatalogDocument&, const WorkspaceCatalogDocument&) = default;
};

} // namespace sorvan
