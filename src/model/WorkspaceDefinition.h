#pragma once

#include "foundation/Json.h"
#include "model/WorkspaceAppliedLayout.h"
#include "model/WorkspaceLayoutDefinition.h"
#include "model/WorkspaceLocationBinding.h"
#include "model/WorkspaceMemberDefinition.h"
#include "model/WorkspacePlacementDefinition.h"
#include "model/WorkspaceSnapshotReference.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <vector>

namespace sorvan {

// One saved Scene. Never changed in place: a change is a new value that replaces the stored
// one through the repository, which also sets its revision.
struct WorkspaceDefinition {
    QUuid workspaceID;
    QString name;
    std::uint64_t revision = 0;
    std::vector<WorkspaceMemberDefinition> members; // in saved order, one per tile
    WorkspaceLayoutDefinition layout;
    WorkspacePlacementDefinition placement;
    WorkspaceLocationBinding location;
    std::optional<WorkspaceAppliedLayout> appliedLayout;
    std::optional<WorkspaceSnapshotReference> lastClosedSnapshot;
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<QDateTime> lastClosedAt;

    const QUuid& id() const { return workspaceID; }

    static WorkspaceDefinition fromJson(const json::Decoder& decoder);
    json::Value toJson() const;

    friend bool operator==(const WorkspaceDefinition&, const WorkspaceDefinition&);
};

} // namespace sorvan
