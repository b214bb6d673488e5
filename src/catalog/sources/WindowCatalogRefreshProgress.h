#pragma once

#include "model/LiveProcessIdentity.h"
#include "model/OverviewCategory.h"
#include "system/finder/NSErrorSnapshot.h"

#include <optional>

namespace sorvan {

// One report of a catalog refresh to its caller.
struct WindowCatalogRefreshProgress {
    OverviewCategory category = OverviewCategory::finder; // never workspace
    // True on the category's last report of the refresh; false on the report that follows
    // one application's result.
    bool isComplete = false;
    // What the catalog threw when it refused the result this report follows; none when the
    // result was taken in or dropped as out of date, and always none on the final report of
    // the applications.
    std::optional<NSErrorSnapshot> catalogError;
    // The application whose result this report follows; none on the category's last report
    // and on the file manager's. Only that application's windows can have changed with it.
    std::optional<LiveProcessIdentity> application;

    friend bool operator==(const WindowCatalogRefreshProgress&, const WindowCatalogRefreshProgress&) = default;
};

} // namespace sorvan
