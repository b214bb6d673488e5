#pragma once

#include "foundation/Task.h"
#include "model/FinderWindowPreviewIdentity.h"
#include "platform/SystemWorkspace.h"
#include "system/finder/FinderWindowControlOperation.h"
#include "system/finder/FinderWindowEnumerating.h"

#include <cstdint>
#include <vector>

namespace sorvan {

// The ids of the file manager's browser windows, front to back; a failed read becomes the
// action's FinderWindowControlFailure (enumeration).
Task<std::vector<std::int64_t>> finderWindowIDs(FinderWindowEnumerating& enumerator,
                                                FinderWindowPreviewIdentity identity,
                                                FinderWindowControlOperation operation);

// The check before every action on a file-manager window: the same file-manager process, and
// the window listed exactly once (sourceWindowMissing, sourceWindowAmbiguous otherwise).
// Returns the ids read. The process is checked where the caller runs; only the id read hops
// to the enumerator. The caller keeps the workspace and the enumerator alive until it ends.
Task<std::vector<std::int64_t>> validateFinderWindow(const platform::SystemWorkspace& workspace,
                                                     FinderWindowEnumerating& enumerator,
                                                     FinderWindowPreviewIdentity identity,
                                                     FinderWindowControlOperation operation);

} // namespace sorvan
