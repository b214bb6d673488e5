#pragma once

#include "foundation/Geometry.h"

#include <cstdint>

namespace sorvan::platform {

// The mouse as the window system knows it at the moment of the read, wherever the pointer
// is and whichever application gets its events: for following a drag that happens in
// another application's window. Main actor only.
class MouseState {
public:
    // The bits of pressedMouseButtons().
    static constexpr std::uint32_t leftButton = 1U << 0;
    static constexpr std::uint32_t rightButton = 1U << 1;
    static constexpr std::uint32_t otherButton = 1U << 2;

    virtual ~MouseState() = default;

    // One bit per button held down now.
    virtual std::uint32_t pressedMouseButtons() const = 0;
    // The pointer in screen coordinates (origin at the bottom left of the primary screen, y up).
    virtual WorkspacePoint mouseLocation() const = 0;
};

} // namespace sorvan::platform
