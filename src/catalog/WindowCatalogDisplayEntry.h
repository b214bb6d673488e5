#pragma once

#include "model/LiveWindow.h"
#include "model/WindowOwnership.h"

#include <optional>

namespace sorvan {

// One row the catalog hands to its readers: a stored window and the Scene member it is bound
// to, if any.
struct WindowCatalogDisplayEntry {
    LiveWindow window;
    std::optional<WindowOwnership> ownership;

    friend bool operator==(const WindowCatalogDisplayEntry&, const WindowCatalogDisplayEntry&) = default;
};

} // namespace sorvan
