/*
 * Translates the places to and from their raw texts through one table, so both directions agree.
 */
#include "system/finder/FinderVirtualLocation.h"

#include "foundation/RawValueTable.h"

namespace sorvan {

namespace {

constexpr auto rawValues = rawValueTable<FinderVirtualLocation>({
    {FinderVirtualLocation::recents, "recents"},
    {FinderVirtualLocation::shared, "shared"},
    {FinderVirtualLocation::airDrop, "airDrop"},
});
// Stops the build when the table and the header's list differ in members or order.
static_assert(rawValues.values() == allFinderVirtualLocations);

} // namespace

QString rawValue(FinderVirtualLocation location)
{
    return rawValues.rawValue(location);
}

std::optional<FinderVirtualLocation> finderVirtualLocation(const QString& rawValue)
{
    return rawValues.value(rawValue);
}

} // namespace sorvan
