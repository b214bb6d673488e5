#pragma once

#include "foundation/Geometry.h"
#include "platform/AppleEventDescriptor.h"

#include <QString>

#include <cstdint>
#include <optional>

namespace sorvan {

// A file-manager window's bounds as its scripting interface carries them: four 16-bit edges
// in the file manager's global coordinates (origin at the primary display's top-left corner,
// y down, points). Every value Sorvan builds or accepts has left < right and top < bottom.
struct FinderWindowBounds {
    std::int16_t top = 0;
    std::int16_t left = 0;
    std::int16_t bottom = 0;
    std::int16_t right = 0;

    // From a "qdrt" descriptor of exactly 8 bytes (top, left, bottom, right); nothing for any
    // other type or length, or for an empty or inverted rectangle.
    static std::optional<FinderWindowBounds> fromDescriptor(const platform::AppleEventDescriptor& descriptor);
    // From a rectangle in the file manager's coordinates: each edge rounded to the nearest
    // integer, halves away from zero; nothing when an edge is not finite or does not fit 16
    // bits, or when the rounded rectangle is empty.
    static std::optional<FinderWindowBounds> fromRect(const WorkspaceRect& rect);

    // The "qdrt" descriptor; nothing when the platform refuses to make it.
    std::optional<platform::AppleEventDescriptor> descriptor() const;

    // In a wider integer, so that no difference of two edges overflows.
    std::int32_t width() const { return std::int32_t(right) - left; }
    std::int32_t height() const { return std::int32_t(bottom) - top; }
    // x = left, y = top, and the width and height, to compare with screen areas.
    WorkspaceRect rect() const;

    // "x=50, y=100, width=600, height=300", for failures and logs.
    QString description() const;

    friend bool operator==(const FinderWindowBounds&, const FinderWindowBounds&) = default;
};

} // namespace sorvan
