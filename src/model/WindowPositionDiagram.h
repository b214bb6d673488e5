#pragma once

#include "foundation/Geometry.h"

#include <optional>
#include <vector>

namespace sorvan {

// Where a window lies on the screen it covers most, for a small picture.
struct WindowPositionDiagram {
    // One screen offered to the diagram, in the same coordinates as the window.
    struct Screen {
        WorkspaceRect frame;
        WorkspaceRect visibleFrame; // without the menu bar and the Dock
    };

    WorkspaceRect screenFrame; // the chosen screen's full frame, as given
    // The window in fractions of the chosen screen's visible frame, measured from its
    // minimum corner; not clamped, so a window beyond it gives values below 0 or above 1.
    WorkspaceRect relativeWindowFrame;

    // The screen is chosen by the area its full frame shares with the window; the earlier
    // screen wins a tie, and a screen the window only touches is never chosen. Screens with
    // an empty or non-finite frame or visible frame are skipped. Nothing for a window with a
    // non-finite number or no area, or when no usable screen overlaps it. The direction of
    // the y axis does not matter.
    static std::optional<WindowPositionDiagram> make(const std::vector<Screen>& screens, const WorkspaceRect& window);

    friend bool operator==(const WindowPositionDiagram&, const WindowPositionDiagram&) = default;
};

} // namespace sorvan
