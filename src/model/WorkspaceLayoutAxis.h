#pragma once

#include <QString>

#include <optional>

namespace sorvan {

// The direction of a split, saved as its raw value.
enum class WorkspaceLayoutAxis {
    columns, // divides the width: children side by side, first on the left
    rows,    // divides the height: children stacked, first on top
};

QString rawValue(WorkspaceLayoutAxis axis);
// Exact, case-sensitive: "Columns" names no axis.
std::optional<WorkspaceLayoutAxis> workspaceLayoutAxis(const QString& rawValue);

} // namespace sorvan
