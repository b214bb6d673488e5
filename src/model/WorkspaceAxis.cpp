#include "model/WorkspaceAxis.h"

namespace sorvan {

QString rawValue(WorkspaceAxis axis)
{
    switch (axis) {
    case WorkspaceAxis::columns:
        return QStringLiteral("columns");
    case WorkspaceAxis::rows:
        return QStringLiteral("rows");
    }
    return {};
}

std::optional<WorkspaceAxis> workspaceAxis(const QString& rawValue)
{
    if (rawValue == QLatin1String("columns"))
        return WorkspaceAxis::columns;
    if (rawValue == QLatin1String("rows"))
        return WorkspaceAxis::rows;
    return std::nullopt;
}

} // namespace sorvan
