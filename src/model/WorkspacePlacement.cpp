/*
 * Translates placements to text and back through one table, so the two directions cannot drift
 * apart; a new enumerator needs its own row here.
 */
#include "model/WorkspacePlacement.h"

#include "foundation/RawValueTable.h"

namespace sorvan {

namespace {

constexpr auto rawValues = rawValueTable<WorkspacePlacement>({
    {WorkspacePlacement::left, "left"},
    {WorkspacePlacement::right, "right"},
    {WorkspacePlacement::top, "top"},
    {WorkspacePlacement::bottom, "bottom"},
    {WorkspacePlacement::center, "center"},
});

} // namespace

QString rawValue(WorkspacePlacement placement)
{
    return rawValues.rawValue(placement);
}

std::optional<WorkspacePlacement> workspacePlacement(const QString& rawValue)
{
    return rawValues.value(rawValue);
}

} // namespace sorvan
