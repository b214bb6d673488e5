#pragma once

#include "app/records/OverviewCategory.h"
#include "system/finder/NSErrorSnapshot.h"

#include <optional>

namespace sorvan {

// One report of the catalog refresh as the store applies it: the tab whose data it carries
// (a workspace report only refreshes locations and issues), whether that tab finished
// loading with it, and the catalog's failure, if any.
struct OverviewCatalogSourceUpdate {
    OverviewCategory category = OverviewCategory::finder;
    bool isComplete = false;
    std::optional<NSErrorSnapshot> failure;

    friend bool operator==(const OverviewCatalogSourceUpdate&, const OverviewCatalogSourceUpdate&) = default;
};

} // namespace sorvan
