#pragma once

#include <QString>

#include <optional>

namespace sorvan {

// The side of a pane at which another pane goes; center takes the pane's place.
enum class WorkspacePlacement {
    left,
    right,
    top,
    bottom,
    center,
};

QString rawValue(WorkspacePlacement placement);
// Exact, case-sensitive.
std::optional<WorkspacePlacement> workspacePlacement(const QString& rawValue);

} // namespace sorvan
