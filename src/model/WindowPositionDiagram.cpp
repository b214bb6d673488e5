/*
 * Picks the screen that shares the most area with a window, then expresses the window as fractions
 * of that screen. Overlap is measured on the full frame, the fractions on the visible frame.
 */
#include "model/WindowPositionDiagram.h"

namespace sorvan {

namespace {

// Finite and with an area, so dividing by its width and height is safe.
bool isUsable(const WorkspaceRect& rect)
{
    return rect.isFinite() && !rect.isEmpty();
}

} // namespace

std::optional<WindowPositionDiagram> WindowPositionDiagram::make(const std::vector<Screen>& screens,
                                                                 const WorkspaceRect& window)
{
    if (!isUsable(window))
        return std::nullopt;

    const Screen* chosen = nullptr;
    // Together with the strict comparison below, starting at 0 rejects screens without shared area
    // and keeps the earlier of two equal ones.
    double bestArea = 0;
    for (const Screen& screen : screens) {
        if (!isUsable(screen.frame) || !isUsable(screen.visibleFrame))
            continue;
        const std::optional<WorkspaceRect> overlap = screen.frame.intersection(window);
        const double area = overlap ? overlap->width() * overlap->height() : 0;
        if (area > bestArea) {
            chosen = &screen;
            bestArea = area;
        }
    }
    if (!chosen)
        return std::nullopt;

    // With a visible frame at x 100 and 1000 wide, a window at x 350 and 500 wide gives 0.25 and
    // 0.5.
    const WorkspaceRect& visible = chosen->visibleFrame;
    return WindowPositionDiagram{chosen->frame,
                                 {(window.minX() - visible.minX()) / visible.width(),
                                  (window.minY() - visible.minY()) / visible.height(),
                                  window.width() / visible.width(), window.height() / visible.height()}};
}

} // namespace sorvan
