/*
 * Codes a draft as a JSON object holding two nested objects, layout and placement, each read and
 * written by its own type.
 */
#include "model/WorkspaceMigrationDraft.h"

namespace sorvan {

WorkspaceMigrationDraft WorkspaceMigrationDraft::fromJson(const json::Decoder& decoder)
{
    return {WorkspaceLayoutDefinition::fromJson(decoder.field("layout")),
            WorkspacePlacementDefinition::fromJson(decoder.field("placement"))};
}

json::Value WorkspaceMigrationDraft::toJson() const
{
    return {{"layout", layout.toJson()}, {"placement", placement.toJson()}};
}

} // namespace sorvan
