#pragma once

#include "foundation/Json.h"
#include "model/WorkspaceLocationEvidence.h"
#include "model/WorkspaceMigrationDiagnostic.h"
#include "model/WorkspaceMigrationMemberPhase.h"

#include <QDateTime>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <vector>

namespace sorvan {

// One reading of one member of a migration.
struct WorkspaceMigrationMemberProgress {
    QUuid memberID;                    // one of the intent's members
    std::uint64_t operationVersion = 0; // the version the reading belongs to
    QUuid runtimeSessionID;            // the run that made it
    // 1 or more, rising from one reading of the member to the next within one version.
    std::uint64_t sequence = 0;
    WorkspaceMigrationMemberPhase phase = WorkspaceMigrationMemberPhase::notStarted;
    std::optional<WorkspaceLocationEvidence> observedPosition; // where its window was read
    // The system failures behind the reading, in order; a failed reading keeps the error here.
    std::vector<WorkspaceMigrationDiagnostic> diagnostics;
    QDateTime observedAt;

    static WorkspaceMigrationMemberProgress fromJson(const json::Decoder& decoder);
    json::Value toJson() const;

    friend bool operator==(const WorkspaceMigrationMemberProgress&, const WorkspaceMigrationMemberProgress&) = default;
};

} // namespace sorvan
