#pragma once

#include "foundation/Json.h"
#include "model/WorkspaceLocationEvidence.h"

#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace sorvan {

// The journal's copy of one system failure met while handling a member, with the places
// involved when they are known.
struct WorkspaceMigrationDiagnostic {
    QString operation; // the system operation that failed
    QString domain;
    std::optional<std::int64_t> code;
    QString message; // the failure's detail text
    std::optional<QUuid> batchID; // the read pass the failure belongs to
    QString systemVersion;
    std::optional<WorkspaceLocationEvidence> source; // where the window was last read
    std::optional<WorkspaceLocationEvidence> target; // where it was to go

    static WorkspaceMigrationDiagnostic fromJson(const json::Decoder& decoder);
    json::Value toJson() const;

    friend bool operator==(const WorkspaceMigrationDiagnostic&, const WorkspaceMigrationDiagnostic&);
};

} // namespace sorvan
