#include "model/WorkspaceLayoutAxis.h"

namespace sorvan {

QString rawValue(WorkspaceLayoutAxis axis)
{
    switch (axis) {
    case WorkspaceLayoutAxis::columns:
        return QStringLiteral("columns");
    case WorkspaceLayoutAxis::rows:
        return QStringLiteral("rows");
    }
    return {};
}

std::optional<WorkspaceLayoutAxis> workspaceLayoutAxis(const QString& rawValue)
{
    if (rawValue == QLatin1String("columns"))
        return WorkspaceLayoutAxis::columns;
    if (rawValue == QLatin1String("rows"))
        return WorkspaceLayoutAxis::rows;
    return std::nullopt;
}

} // namespace sorvan
