#pragma once

#include "model/LiveProcessIdentity.h"
#include "model/OverviewCategory.h"
#include "system/finder/NSErrorSnapshot.h"

#include <optional>

namespace sorvan {

// One report of the catalog refresh as the store applies it: the tab whose data it carries
// (a workspace report only refreshes locations and issues), whether that tab finished
// loading with it, the catalog's failure, if any, and, on a report that follows one
// application's result, that application: such a report carries only its windows.
struct OverviewCatalogSourceUpdate {
    OverviewCategory category = OverviewCategory::finder;
    bool isComplete = false;
    std::optional<NSErrorSnapshot> failure;
    std::optional<LiveProcessIdentity> application;

    friend bool operator==(const OverviewCatalogSourceUpdate&, const OverviewCatalogSourceUpdate&) = default;
};

} // namespace sorvan
