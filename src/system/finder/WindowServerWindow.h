#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace sorvan {

// A window's frame as the window server reports it, as given (not standardised).
struct WindowServerBounds {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    friend bool operator==(const WindowServerBounds&, const WindowServerBounds&) = default;
};

// One record of the window server's list of all windows, reduced to what identities are
// checked against. Only the number and the owner are certain; the rest is absent when the
// record carried no readable value.
struct WindowServerWindow {
    std::uint32_t cgWindowID = 0;
    std::int32_t ownerPID = 0;
    std::optional<QString> ownerName;
    std::optional<QString> windowName;
    std::optional<WindowServerBounds> bounds;
    // Absent is not false: the record did not say.
    std::optional<bool> isOnScreen;

    friend bool operator==(const WindowServerWindow& a, const WindowServerWindow& b);
};

} // namespace sorvan
