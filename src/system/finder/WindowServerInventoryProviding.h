#pragma once

#include "foundation/Task.h"
#include "system/finder/WindowServerInventoryResult.h"

namespace sorvan {

// The read of the window server's list of all windows. Each call is an independent fresh
// read, callable from any task; it never throws: every failure is an unavailable result.
class WindowServerInventoryProviding {
public:
    virtual ~WindowServerInventoryProviding() = default;

    virtual Task<WindowServerInventoryResult> loadInventory() = 0;
};

} // namespace sorvan
