/*
 * Turns linear progress values into eased rectangles, opacity and border width for a drawer at the
 * right screen edge and a preview pane that emerges from it. The drawer's frame is computed first
 * and then passed in to place the pane beside it. The pane's motion has two stages split at
 * growthShare: it grows out of the drawer's edge, then slides to its resting place. Nothing is
 * stored between calls, so equal inputs give equal layouts.
 */
#include "app/drawer/DrawerGeometry.h"

#include "foundation/CheckedConversion.h"

#include <algorithm>
#include <cmath>

namespace sorvan {

namespace {

constexpr double edgeMargin = 12;
constexpr double maximumWidth = 520;
constexpr double openingSeconds = 0.24;
constexpr double closingSeconds = 0.2;
constexpr double previewShowingSeconds = 0.55;
constexpr double previewHidingSeconds = 0.42;
constexpr double previewWidth = 344;
constexpr double previewHeight = 300;
constexpr double previewDistance = 72;
// Room beyond the pane's place is not worth more than the place itself.
constexpr double countedRoom = previewWidth + previewDistance;
constexpr double seedSide = 56;
// Half of the 56-point seed: with a drawer edge at x = 908 and the pane on the left, the seed
// spans 880 to 936.
constexpr double seedGap = -28;  // tucked under the drawer's edge
constexpr double restingGap = 8;
constexpr double growthShare = 0.55;
constexpr double fadeStart = 0.85;
constexpr double borderRiseStart = 0.94;
constexpr double restingBorder = 0.5;

double clamp01(double x)
{
    return std::isnan(x) ? 0 : std::clamp(x, 0.0, 1.0);
}

WorkspaceRect unite(const WorkspaceRect& a, const WorkspaceRect& b)
{
    const double minX = std::min(a.minX(), b.minX());
    const double minY = std::min(a.minY(), b.minY());
    return {minX, minY, std::max(a.maxX(), b.maxX()) - minX, std::max(a.maxY(), b.maxY()) - minY};
}

} // namespace

double smoothstep(double x)
{
    const double p = clamp01(x);
    return p * p * (3 - 2 * p);
}

WorkspaceRect drawerFrame(const WorkspaceRect& visible, double preferredHeight, double progress)
{
    const double width = std::min(std::max(visible.width() - 2 * edgeMargin, 0.0), maximumWidth);
    const double height = std::max(std::min(std::max(visible.height() - 2 * edgeMargin, 0.0), preferredHeight), 0.0);
    const double eased = smoothstep(progress);
    const double closedX = visible.maxX() + edgeMargin;
    const double openX = visible.maxX() - edgeMargin - width;
    const double x = closedX + (openX - closedX) * eased;
    const double lowest = visible.minY() + edgeMargin;
    // The upper bound is never below the lower one, so in a visible frame too short for both
    // margins the bottom margin wins.
    const double y = std::min(std::max(visible.midY() - height / 2, lowest),
                              std::max(lowest, visible.maxY() - edgeMargin - height));
    return {x, y, width, height};
}

double drawerAnimationDuration(double from, double target)
{
    // Reversing midway takes only the remaining share: opening from 0.25 lasts 0.24 × 0.75 = 0.18
    // s. Any target other than exactly 1 counts as closing.
    return (target == 1 ? openingSeconds : closingSeconds) * std::abs(target - from);
}

double previewAnimationDuration(double from, double target)
{
    return (target == 1 ? previewShowingSeconds : previewHidingSeconds) * std::abs(target - from);
}

DrawerTransitionLayout drawerTransitionLayout(const WorkspaceRect& drawer, const WorkspaceRect& visible,
                                              double previewProgress, bool previewWanted)
{
    DrawerTransitionLayout layout;
    const double roomLeft = drawer.minX() - visible.minX();
    const double roomRight = std::min(visible.maxX() - drawer.maxX(), countedRoom);
    // Ties go left, and since the right side's room is capped at 416, the left is taken whenever
    // it has at least that much.
    const bool onLeft = roomRight <= roomLeft;

    const double candidateX = onLeft ? drawer.minX() - countedRoom : drawer.maxX() + previewDistance;
    const double placeX = std::min(std::max(candidateX, visible.minX()),
                                   std::max(visible.minX(), visible.maxX() - previewWidth));
    const double placeY = std::min(std::max(drawer.maxY() - previewHeight, visible.minY()),
                                   std::max(visible.minY(), visible.maxY() - previewHeight));
    layout.previewPlace = {placeX, placeY, previewWidth, previewHeight};

    const double pp = std::isnan(previewProgress) ? 0 : previewProgress;
    // Wanting the preview widens the panel before progress leaves 0, and progress above 0 keeps it
    // wide until hiding has finished.
    layout.previewIncluded = previewWanted || pp > 0;
    layout.panelFrame = layout.previewIncluded ? unite(drawer, layout.previewPlace) : drawer;

    double growth = 0;
    double slide = 0;
    if (pp > 1) {
        growth = 1;
        slide = 1;
    } else if (pp > 0) {
        growth = std::clamp(pp / growthShare, 0.0, 1.0);
        slide = pp;
    }
    const double grown = smoothstep(growth);
    // Stays 0 until growth is complete at 0.55, so the two stages never overlap. For a drawer at x
    // = 908 with the pane on the left, the full-size pane stands at 556 (gap 8) and then slides to
    // 492 (gap 72).
    const double slid = smoothstep((slide - growthShare) / (1 - growthShare));

    const double width = (previewWidth - seedSide) * grown + seedSide;
    const double height = (previewHeight - seedSide) * grown + seedSide;
    const double gap = (restingGap - seedGap) * grown + seedGap;
    const double startX = onLeft ? drawer.minX() - gap - width : drawer.maxX() + gap;
    const double x = startX + slid * (layout.previewPlace.minX() - startX);
    const double y = layout.previewPlace.midY() - height / 2;
    const WorkspaceRect morph{x, y, width, height};

    // Both frames move by the panel's origin, so they keep their places on screen when the panel
    // widens to the left.
    const double dx = -layout.panelFrame.minX();
    const double dy = -layout.panelFrame.minY();
    layout.listFrame = drawer.offsetBy(dx, dy);
    layout.previewFrame = morph.offsetBy(dx, dy);

    // Content appears only in the last part of the growth, once its eased value passes 0.85, and
    // is opaque from progress 0.55 on.
    layout.contentOpacity = std::clamp((smoothstep(pp / growthShare) - fadeStart) / (1 - fadeStart), 0.0, 1.0);
    layout.previewShown = layout.previewIncluded && pp > 0;
    if (pp == 0) {
        layout.borderWidth = restingBorder;
    } else {
        // The border vanishes as soon as the pane moves and returns over the last 6% of progress:
        // at 0.97 the rise is 0.5 and the width 0.25.
        const double rise = std::max((pp - borderRiseStart) / (1 - borderRiseStart), 0.0);
        layout.borderWidth = rise < 1 ? rise * restingBorder : restingBorder;
    }
    return layout;
}

} // namespace sorvan
