#pragma once

#include <QString>

#include <optional>

namespace sorvan {

// The direction in which a live split divides its rectangle.
enum class WorkspaceAxis {
    columns, // side by side along the width, first on the left
    rows,    // stacked along the height, first on top
};

QString rawValue(WorkspaceAxis axis);
// Exact, case-sensitive.
std::optional<WorkspaceAxis> workspaceAxis(const QString& rawValue);

} // namespace sorvan
