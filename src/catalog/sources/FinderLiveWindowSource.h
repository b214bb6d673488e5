#pragma once

#include "catalog/LiveWindowObservation.h"
#include "catalog/sources/FinderLiveWindowSourcing.h"
#include "catalog/sources/FinderVisibilityReader.h"
#include "foundation/Clock.h"
#include "platform/SystemWorkspace.h"
#include "system/finder/FinderCGWindowMapper.h"
#include "system/finder/FinderProcessResolving.h"
#include "system/finder/FinderWindowEnumerating.h"
#include "system/finder/FinderWindowSnapshot.h"
#include "system/finder/WindowServerInventoryProviding.h"

#include <memory>
#include <optional>

namespace sorvan {

// The file manager's browser windows: read through its scripting interface, joined to the
// window server's list under the one file-manager process, and turned into observations. All
// or nothing about identity: one window that is not joined to exactly one window of the file
// manager, or whose window has no bounds, fails the whole read, naming every such window. It
// never claims to have seen every desktop: its coverage is unknown.
//
// A value without state of its own: a read copies what it uses, so it does not depend on the
// source outliving it, and concurrent reads do not interfere.
class FinderLiveWindowSource final : public FinderLiveWindowSourcing {
public:
    struct Environment {
        std::shared_ptr<FinderWindowEnumerating> enumerator;
        std::shared_ptr<WindowServerInventoryProviding> inventoryProvider;
        std::shared_ptr<FinderProcessResolving> processResolver;
        FinderVisibilityReader visibilityReader;
        FinderCGWindowMapper mapper;
        // The launch date of the file manager's process.
        std::shared_ptr<platform::SystemWorkspace> workspace;
        // Dates the reads and the windows.
        std::shared_ptr<const Clock> clock;
    };

    explicit FinderLiveWindowSource(Environment environment);

    // Enumerates first, alone; then reads the window server's list and resolves the file
    // manager's process together; then joins. Never a bare snapshot: an enumeration, or failed.
    Task<LiveWindowSourceResult> loadObservations() override;

    // One joined window as the catalog takes it; none unless it is joined and has bounds.
    // Uses the visibility reader, the workspace and the clock, nothing else of the source.
    std::optional<LiveWindowObservation> observation(const FinderWindowSnapshot& snapshot) const;

private:
    Environment environment_;
};

} // namespace sorvan
