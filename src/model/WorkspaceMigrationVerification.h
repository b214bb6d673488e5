#pragma once

#include "foundation/Json.h"
#include "model/WorkspaceMigrationViewpoint.h"

#include <QDateTime>
#include <QUuid>

#include <cstdint>

namespace sorvan {

// One check that all members of a migration are in place and that the user's viewpoint held.
struct WorkspaceMigrationVerification {
    std::uint64_t operationVersion = 0; // the version checked
    QUuid runtimeSessionID;             // the run that made the check
    QDateTime verifiedAt;
    WorkspaceMigrationViewpoint viewpointAfter;
    // The viewpoint after equalled the one before: the same Space on every display and the
    // same frontmost application.
    bool viewpointPreserved = false;

    static WorkspaceMigrationVerification fromJson(const json::Decoder& decoder);
    json::Value toJson() const;

    friend bool operator==(const WorkspaceMigrationVerification&, const WorkspaceMigrationVerification&) = default;
};

} // namespace sorvan
