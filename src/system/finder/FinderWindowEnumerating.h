#pragma once

#include "foundation/Task.h"
#include "system/finder/FinderWindowSnapshot.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace sorvan {

// Reads the file manager's browser windows. Both operations throw FinderEnumerationFailure
// when the whole read fails; a property the file manager refuses is kept in the snapshot as
// its failure instead.
class FinderWindowEnumerating {
public:
    virtual ~FinderWindowEnumerating() = default;

    // Every browser window with all its properties, in the file manager's order (front to
    // back), each with its join to the window server not yet evaluated.
    virtual Task<std::vector<FinderWindowSnapshot>> enumerateWindows() = 0;
    // Only the windows' ids, in the same order, as listed: nothing is sorted or removed, so
    // the callers see a window that is missing or listed twice.
    virtual Task<std::vector<std::int64_t>> reconcileWindowIDs() = 0;
};

// Makes a fresh enumerator, as the controls of file-manager windows use one per action.
using FinderWindowEnumeratorFactory = std::function<std::shared_ptr<FinderWindowEnumerating>()>;

} // namespace sorvan
