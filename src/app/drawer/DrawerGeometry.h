#pragma once

#include "foundation/Geometry.h"
#include "views/WidgetGeometry.h"

namespace sorvan {

// The geometry of the drawer and its preview pane, in screen coordinates (bottom-left
// origin, points). Pure: the panel controller feeds it the progress values of its two
// motions, which move linearly in time; the easing is applied here.

// x·x·(3 − 2x) of x clamped to [0, 1]; NaN counts as 0.
double smoothstep(double x);

// The drawer at `progress` (0: just beyond the right edge of the visible frame, 1: open, 12
// points from that edge): at most 520 wide, as high as `preferredHeight` allows within
// 12-point margins, vertically centred.
WorkspaceRect drawerFrame(const WorkspaceRect& visibleFrame, double preferredHeight, double progress);

// Seconds an animation takes from `from` to `target` (0 or 1): the time for the full distance
// scaled by the distance left.
double drawerAnimationDuration(double from, double target);
double previewAnimationDuration(double from, double target);

// Where everything stands for one pair of progress values.
struct DrawerTransitionLayout {
    WorkspaceRect panelFrame;    // the drawer, or the union of drawer and pane
    WorkspaceRect previewPlace;  // where the pane comes to rest, 344 by 300
    // In the surface's coordinates (origin at the panel's bottom left).
    WorkspaceRect listFrame;
    WorkspaceRect previewFrame;  // the growing and sliding pane
    bool previewIncluded = false;  // the panel spans the pane
    bool previewShown = false;
    double contentOpacity = 0;
    double borderWidth = 0.5;

    friend bool operator==(const DrawerTransitionLayout&, const DrawerTransitionLayout&) = default;
};

DrawerTransitionLayout drawerTransitionLayout(const WorkspaceRect& drawer, const WorkspaceRect& visibleFrame,
                                              double previewProgress, bool previewWanted);

} // namespace sorvan
