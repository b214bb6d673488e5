/*
 * Converts a split axis to and from the strings "columns" and "rows" through a single table, so
 * both directions use the same spelling.
 */
#include "model/WorkspaceLayoutAxis.h"

#include "foundation/RawValueTable.h"

namespace sorvan {

namespace {

constexpr auto rawValues = rawValueTable<WorkspaceLayoutAxis>({
    {WorkspaceLayoutAxis::columns, "columns"},
    {WorkspaceLayoutAxis::rows, "rows"},
});

} // namespace

QString rawValue(WorkspaceLayoutAxis axis)
{
    return rawValues.rawValue(axis);
}

std::optional<WorkspaceLayoutAxis> workspaceLayoutAxis(const QString& rawValue)
{
    return rawValues.value(rawValue);
}

} // namespace sorvan
