#pragma once

#include "foundation/Json.h"
#include "model/WorkspaceLocationEvidence.h"
#include "model/WorkspaceMigrationDraft.h"
#include "model/WorkspaceMigrationIntent.h"
#include "model/WorkspaceMigrationMemberProgress.h"
#include "model/WorkspaceMigrationStatus.h"
#include "model/WorkspaceMigrationVerification.h"
#include "model/WorkspaceMigrationViewpoint.h"

#include <QDateTime>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <vector>

namespace sorvan {

// One migration of a Scene to another display or Space: its journal entry in the catalog.
// Written only through the repository, which says when each field is set.
struct WorkspaceMigrationOperation {
    WorkspaceMigrationIntent intent;
    // The version in force: 1 at the start, raised by 1 at every resume and every
    // replacement of the draft.
    std::uint64_t operationVersion = 0;
    // Under which the final change of the Scene is committed; new at the start, at every
    // resume and at every replacement of the draft.
    QUuid completionOperationID;
    WorkspaceMigrationDraft draft;
    WorkspaceLocationEvidence target; // as observed for the version in force
    WorkspaceMigrationStatus status = WorkspaceMigrationStatus::active;
    QUuid executionSessionID; // the run that executes the version in force
    WorkspaceMigrationViewpoint viewpointBefore;
    std::vector<WorkspaceMigrationMemberProgress> progress; // oldest first, only appended
    // Stands for the current readings; absent when a reading, a resume or a new draft came
    // after the last verification.
    std::optional<WorkspaceMigrationVerification> finalVerification;
    std::vector<WorkspaceMigrationVerification> verificationHistory; // oldest first
    QDateTime updatedAt;

    const QUuid& id() const { return intent.operationID; }

    // The member's last reading in `progress`, whatever its version or run; absent when no
    // reading names the member.
    std::optional<WorkspaceMigrationMemberProgress> latestProgress(const QUuid& memberID) const;

    static WorkspaceMigrationOperation fromJson(const json::Decoder& decoder);
    json::Value toJson() const;

    friend bool operator==(const WorkspaceMigrationOperation&, const WorkspaceMigrationOperation&) = default;
};

} // namespace sorvan
