#pragma once

#include <QString>

#include <optional>

namespace sorvan {

// The direction in which a split divides its rectangle, live in a Scene panel or saved with a
// Scene, where it is written as its raw value.
enum class WorkspaceAxis {
    columns, // side by side along the width, first on the left
    rows,    // stacked along the height, first on top
};

QString rawValue(WorkspaceAxis axis);
// Exact, case-sensitive: "Columns" names no axis.
std::optional<WorkspaceAxis> workspaceAxis(const QString& rawValue);

} // namespace sorvan
