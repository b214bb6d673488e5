#pragma once

#include "foundation/Json.h"
#include "model/WorkspaceLayoutDefinition.h"
#include "model/WorkspacePlacementDefinition.h"

namespace sorvan {

// What a migration lays out at the destination: the split layout of the Scene's tiles and
// where that layout is placed on the destination screen.
struct WorkspaceMigrationDraft {
    WorkspaceLayoutDefinition layout;
    WorkspacePlacementDefinition placement;

    static WorkspaceMigrationDraft fromJson(const json::Decoder& decoder);
    json::Value toJson() const;

    friend bool operator==(const WorkspaceMigrationDraft&, const WorkspaceMigrationDraft&) = default;
};

} // namespace sorvan
