#pragma once

#include "foundation/Message.h"

#include <QString>

#include <cstddef>
#include <optional>

namespace sorvan {

// Where a Scene's migration coordinator stands, as the migration panel shows it. Its raw
// value is the case name.
enum class WorkspaceMigrationPhase {
    idle,
    preparing,
    preflighting,
    moving,
    layingOut,
    verifying,
    saving,
    paused,
    cancelled,
    completed,
};

QString rawValue(WorkspaceMigrationPhase phase);
std::optional<WorkspaceMigrationPhase> workspaceMigrationPhase(const QString& rawValue);
std::size_t hashValue(WorkspaceMigrationPhase phase);

// The phase's status line, a message without arguments.
L10n::Message statusMessage(WorkspaceMigrationPhase phase);
// The status line in the language in effect now.
QString statusText(WorkspaceMigrationPhase phase);

} // namespace sorvan
