#pragma once

#include <QString>

#include <cstddef>
#include <optional>

namespace sorvan {

// Where one member of a migration stands, saved as its raw value (the case name).
enum class WorkspaceMigrationMemberPhase {
    notStarted,          // its window has not been moved yet
    movedAwaitingLayout, // on the destination Space; its frame is not yet laid out and checked
    verified,            // read back at the destination with the draft's frame
    failed,              // a step failed; the reading's diagnostics hold the error
    disappeared,         // its window is gone
};

QString rawValue(WorkspaceMigrationMemberPhase phase);
// Exact, case-sensitive: "Verified" names no phase.
std::optional<WorkspaceMigrationMemberPhase> workspaceMigrationMemberPhase(const QString& rawValue);

// Hashed by raw value.
std::size_t hashValue(WorkspaceMigrationMemberPhase phase);

} // namespace sorvan
