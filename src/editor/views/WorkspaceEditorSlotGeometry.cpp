/*
 * Turns a layout tree and a screen's visible frame into slot rectangles for a scaled picture, and
 * works back from a wanted slot size to the picture height that yields it. Both functions lay the
 * tiles out on the unscaled screen through tiles() and share one inset, so the second reverses the
 * arithmetic of the first. Nothing is kept between calls.
 */
#include "editor/views/WorkspaceEditorSlotGeometry.h"

#include "model/WorkspaceLayoutNodeGeometry.h"

#include <algorithm>
#include <cmath>

namespace sorvan {

namespace {

// Taken off after scaling, so the gap stays the same however small the picture gets.
constexpr double kInset = 3;

bool usable(double extent)
{
    return std::isfinite(extent) && extent > 0;
}

// A non-finite or negative offer draws the picture at no size rather than poisoning every slot.
double scaleFor(const WorkspaceRect& screen, WorkspaceSize available)
{
    // The tighter axis decides: a 1600 x 1000 screen in 800 x 600 gives min(0.5, 0.6) = 0.5, a
    // picture of 800 x 500. Callers check the screen's extents first, as they are divisors here.
    const double scale = std::min(available.width / screen.width(), available.height / screen.height());
    return std::isfinite(scale) && scale > 0 ? scale : 0;
}

} // namespace

std::optional<WorkspaceEditorSlotArea> workspaceEditorSlotArea(const std::optional<WorkspaceRect>& visibleFrame,
                                                               const std::optional<WorkspaceLayoutNodeDefinition>& root,
                                                               WorkspaceSize available)
{
    if (!visibleFrame || !visibleFrame->isFinite() || !usable(visibleFrame->width())
        || !usable(visibleFrame->height()))
        return std::nullopt;
    const WorkspaceRect& screen = *visibleFrame;
    const double s = scaleFor(screen, available);
    WorkspaceEditorSlotArea area{{s * screen.width(), s * screen.height()}, {}};
    if (!root)
        return area;
    // At scale 0.5, the right half of a 1600 wide screen gets x = 400 + 3 and width 400 - 6 = 394.
    // The floor of 1 keeps a slot's size positive even at scale 0.
    for (const WorkspaceTile& tile : tiles(*root, screen)) {
        // Screen coordinates grow upwards, the picture's downwards.
        area.slots.push_back({tile.id,
                              {s * (tile.frame.minX() - screen.minX()) + kInset,
                               s * (screen.maxY() - tile.frame.maxY()) + kInset,
                               std::max(s * tile.frame.width() - 2 * kInset, 1.0),
                               std::max(s * tile.frame.height() - 2 * kInset, 1.0)}});
    }
    return area;
}

double workspaceEditorReadableHeight(const std::optional<WorkspaceRect>& visibleFrame,
                                     const std::optional<WorkspaceLayoutNodeDefinition>& root, double width,
                                     WorkspaceSize readableSlot)
{
    if (!root || !visibleFrame || !visibleFrame->isFinite() || !usable(visibleFrame->width())
        || !usable(visibleFrame->height()) || !usable(width))
        return 0;
    const WorkspaceRect& screen = *visibleFrame;
    double scale = 0;
    for (const WorkspaceTile& tile : tiles(*root, screen)) {
        if (!usable(tile.frame.width()) || !usable(tile.frame.height()))
            continue;
        // The most demanding tile and axis win. A slot 200 wide in a tile 800 wide needs (200 + 6)
        // / 800 = 0.2575.
        scale = std::max({scale, (readableSlot.width + 2 * kInset) / tile.frame.width(),
                          (readableSlot.height + 2 * kInset) / tile.frame.height()});
    }
    const double widest = width / screen.width();
    const double height = std::min(scale, widest) * screen.height();
    // Rounded up, since rounding down could leave a slot just under the wanted size.
    return std::isfinite(height) ? std::ceil(height) : 0;
}

} // namespace sorvan
