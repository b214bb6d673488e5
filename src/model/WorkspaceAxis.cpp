/*
 * Converts split axes to and from their saved texts through one table, so both directions agree;
 * an unlisted text yields no axis.
 */
#include "model/WorkspaceAxis.h"

#include "foundation/RawValueTable.h"

namespace sorvan {

namespace {

constexpr auto rawValues = rawValueTable<WorkspaceAxis>({
    {WorkspaceAxis::columns, "columns"},
    {WorkspaceAxis::rows, "rows"},
});

} // namespace

QString rawValue(WorkspaceAxis axis)
{
    return rawValues.rawValue(axis);
}

std::optional<WorkspaceAxis> workspaceAxis(const QString& rawValue)
{
    return rawValues.value(rawValue);
}

} // namespace sorvan
