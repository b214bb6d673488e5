#pragma once

#include <cstdint>
#include <optional>

namespace sorvan {

// One window as the screen-capture service lists it: its window-server number and the
// process of its owning application, absent when the service names none (which is not
// process 0).
struct ScreenCaptureWindowIdentity {
    std::uint32_t windowID = 0;
    std::optional<std::int32_t> ownerPID;

    friend bool operator==(const ScreenCaptureWindowIdentity&, const ScreenCaptureWindowIdentity&) = default;
};

} // namespace sorvan
