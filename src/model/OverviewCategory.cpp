/*
 * Maps categories to their raw strings and back through one table, which hashing uses as well, and
 * picks the tab to show.
 */
#include "model/OverviewCategory.h"

#include "foundation/Hash.h"
#include "foundation/RawValueTable.h"

#include <algorithm>

namespace sorvan {

namespace {

constexpr auto rawValues = rawValueTable<OverviewCategory>({
    {OverviewCategory::finder, "finder"},
    {OverviewCategory::application, "application"},
    {OverviewCategory::workspace, "workspace"},
});

} // namespace

QString rawValue(OverviewCategory category)
{
    return rawValues.rawValue(category);
}

std::optional<OverviewCategory> overviewCategory(const QString& rawValue)
{
    return rawValues.value(rawValue);
}

std::size_t hashValue(OverviewCategory category)
{
    // Calls the overload for strings, not itself.
    return hashValue(rawValue(category));
}

std::optional<OverviewCategory> resolvedSelection(std::optional<OverviewCategory> selection,
                                                  std::span<const OverviewCategory> available)
{
    // With workspace selected and only finder and application available, this fails and finder is
    // returned below.
    if (selection && std::ranges::find(available, *selection) != available.end())
        return selection;
    // front() on an empty span is undefined, so this check comes first.
    if (available.empty())
        return std::nullopt;
    return available.front();
}

} // namespace sorvan
