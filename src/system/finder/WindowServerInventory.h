#pragma once

#include "system/finder/WindowServerWindow.h"

#include <vector>

namespace sorvan {

// One complete read of the window server's list of all windows, in the server's order.
struct WindowServerInventory {
    std::vector<WindowServerWindow> windows;

    friend bool operator==(const WindowServerInventory&, const WindowServerInventory&) = default;
};

} // namespace sorvan
