/*
 * Converts the whole catalog to and from JSON, handing each list entry to its own type's fromJson
 * or toJson. The key names must be the same in both directions for a saved document to load again.
 */
#include "model/WorkspaceCatalogDocument.h"

#include "model/WorkspaceCoding.h"

namespace sorvan {

WorkspaceCatalogDocument WorkspaceCatalogDocument::fromJson(const json::Decoder& decoder)
{
    WorkspaceCatalogDocument document;
    // Keeps the number as read without comparing it to currentSchemaVersion, so a decoded document
    // can carry another version.
    document.schemaVersion = decoder.field("schemaVersion").int64();
    document.catalogRevision = decoder.field("catalogRevision").uint64();
    document.workspaces = coding::decodeList<WorkspaceDefinition>(decoder.field("workspaces"));
    document.completedOperations = coding::decodeList<WorkspaceOperationReceipt>(decoder.field("completedOperations"));
    document.migrationOperations =
        coding::decodeList<WorkspaceMigrationOperation>(decoder.field("migrationOperations"));
    return document;
}

json::Value WorkspaceCatalogDocument::toJson() const
{
    return {{"schemaVersion", schemaVersion},
            {"catalogRevision", catalogRevision},
            {"workspaces", coding::encodeList(workspaces)},
            {"completedOperations", coding::encodeList(completedOperations)},
            {"migrationOperations", coding::encodeList(migrationOperations)}};
}

} // namespace sorvan
