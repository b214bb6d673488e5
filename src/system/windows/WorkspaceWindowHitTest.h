#pragma once

#include "foundation/Geometry.h"
#include "platform/Accessibility.h"

#include <cstdint>

namespace sorvan {

// The element under a point of the global top-left space, asked of the system-wide element
// with a 0.3 s messaging time-out. Null when nothing is there (not logged), when the element's
// process cannot be read, when it belongs to Sorvan itself, and on any other failure (logged).
// Runs on the main actor; touches no state of the window-control actor.
platform::AccessibilityElement hitTest(const platform::Accessibility& accessibility, WorkspacePoint point,
                                       std::int32_t ownProcessIdentifier);

} // namespace sorvan
