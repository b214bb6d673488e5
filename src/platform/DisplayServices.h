#pragma once

#include "foundation/Geometry.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace sorvan::platform {

// The window server's display facts, keyed by display number.
class DisplayServices {
public:
    virtual ~DisplayServices() = default;

    // The active displays, main display first.
    virtual std::vector<std::uint32_t> activeDisplays() const = 0;
    // Bounds in the global top-left space (origin at the main display's top left, y down);
    // a zero rectangle for an unknown display.
    virtual WorkspaceRect bounds(std::uint32_t display) const = 0;
    // The display's UUID in its standard string form (upper case, no braces); absent when the
    // system has none for the number.
    virtual std::optional<QString> uuidString(std::uint32_t display) const = 0;
    // Vendor, model and serial numbers; 0 for an unknown display.
    virtual std::uint32_t vendorNumber(std::uint32_t display) const = 0;
    virtual std::uint32_t modelNumber(std::uint32_t display) const = 0;
    virtual std::uint32_t serialNumber(std::uint32_t display) const = 0;
};

} // namespace sorvan::platform
