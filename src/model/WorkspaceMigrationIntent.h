#pragma once

#include "foundation/Json.h"
#include "model/WorkspaceLocationBinding.h"
#include "model/WorkspaceLocationEvidence.h"
#include "model/WorkspaceMigrationDraft.h"
#include "model/WorkspaceMigrationViewpoint.h"

#include <QDateTime>
#include <QUuid>

#include <cstdint>
#include <vector>

namespace sorvan {

// One member of the Scene, pinned when its migration began.
struct WorkspaceMigrationMember {
    QUuid memberID;     // WorkspaceMemberDefinition::memberID
    QUuid layoutLeafID; // the leaf the member occupies
    WorkspaceLocationEvidence originalPosition; // where its window was when the migration began

    static WorkspaceMigrationMember fromJson(const json::Decoder& decoder);
    json::Value toJson() const;

    friend bool operator==(const WorkspaceMigrationMember&, const WorkspaceMigrationMember&) = default;
};

// A migration as asked for, fixed when the operation began.
struct WorkspaceMigrationIntent {
    QUuid operationID;
    QUuid workspaceID;
    // The Scene must still have this revision at every later resume, verification and
    // completion.
    std::uint64_t baseWorkspaceRevision = 0;
    WorkspaceLocationBinding source; // the Scene's saved location when the migration began
    WorkspaceLocationEvidence target;
    std::vector<WorkspaceMigrationMember> members; // all of the Scene's members
    WorkspaceMigrationDraft initialDraft;
    WorkspaceMigrationViewpoint initialViewpoint; // captured before anything moved
    QDateTime createdAt;

    // The memberID of every member, in list order, duplicates included.
    std::vector<QUuid> memberIDs() const;

    static WorkspaceMigrationIntent fromJson(const json::Decoder& decoder);
    json::Value toJson() const;

    friend bool operator==(const WorkspaceMigrationIntent&, const WorkspaceMigrationIntent&) = default;
};

} // namespace sorvan
