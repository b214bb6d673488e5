#pragma once

#include "system/finder/FinderMetadataState.h"
#include "system/finder/FinderProcessResolutionResult.h"
#include "system/finder/WindowServerInventoryResult.h"
#include "system/spaces/FinderWindowScreen.h"

#include <cstdint>
#include <vector>

namespace sorvan {

// Whether a file-manager window fills the visible frame of the screen it overlaps most, each
// edge within 1.0 pt, judged from the window server's bounds of the one window of the
// file-manager process with that number. No event is sent: the inventory, the process and
// the screens were read once for the whole enumeration. A failed or ambiguous inventory, a
// missing process, window, owner or bounds, or a window on no screen leaves the state
// unavailable, which is logged.
FinderMetadataState<bool> readMaximized(std::int64_t windowID, const WindowServerInventoryResult& inventory,
                                        const FinderProcessResolutionResult& finderProcess,
                                        const std::vector<FinderWindowScreen>& screens);

} // namespace sorvan
