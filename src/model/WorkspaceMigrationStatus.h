#pragma once

#include <QString>

#include <cstddef>
#include <optional>

namespace sorvan {

// The state of a migration, saved as its raw value (the case name).
enum class WorkspaceMigrationStatus {
    active,    // running or paused; it may go on
    cancelled, // stopped by the user; moved windows stay where they are; it may be resumed
    completed, // its change of the Scene is committed; nothing more is recorded for it
};

QString rawValue(WorkspaceMigrationStatus status);
// Exact, case-sensitive: "Active" and "paused" name no status.
std::optional<WorkspaceMigrationStatus> workspaceMigrationStatus(const QString& rawValue);

// Hashed by raw value.
std::size_t hashValue(WorkspaceMigrationStatus status);

} // namespace sorvan
