#pragma once

#include "system/finder/FinderProcessResolutionResult.h"
#include "system/finder/FinderWindowSnapshot.h"
#include "system/finder/WindowServerInventoryResult.h"

#include <vector>

namespace sorvan {

// Joins file-manager windows to the window server's list under the one file-manager process.
// Only the window number and the owner are compared, never names, titles or frames.
struct FinderCGWindowMapper {
    // The snapshots in the same order, each with its join replaced and nothing else changed.
    // A process failure wins over an inventory failure; either one becomes every window's
    // state. Otherwise the candidates are the listed windows whose number equals the
    // file-manager id exactly: an id that is negative or beyond the window numbers' range has
    // none, rather than being truncated onto another window's number.
    std::vector<FinderWindowSnapshot> map(std::vector<FinderWindowSnapshot> snapshots,
                                          const WindowServerInventoryResult& inventory,
                                          const FinderProcessResolutionResult& finderProcess) const;
};

} // namespace sorvan
