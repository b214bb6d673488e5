/*
 * Changes a live layout by adding panes, moving dividers and raising stored minimums. Edits that
 * must preserve pane sizes first take a snapshot of the tile sizes, then change the tree or the
 * minimums, and finally pass the snapshot to fitToMinimumSizes, which resizes tree and frame
 * together. The snapshot has to come first, because a changed tree would yield different sizes.
 * Choosing a placement runs the same insertion on copies and compares the results, while a divider
 * drag sets one ratio and does not refit.
 */
#include "model/WorkspaceLayout.h"

#include "model/WorkspaceLayoutMetrics.h"

#include <cmath>

namespace sorvan {

namespace Metrics = WorkspaceLayoutMetrics;

namespace {

// A learnt extent: the window's, rounded up, when it ended more than the tolerance above the
// request and not below what is stored; otherwise the stored one. A window that reports a
// non-finite extent teaches nothing.
double learntExtent(double stored, double actual, double requested)
{
    if (!std::isfinite(actual))
        return stored;
    const double whole = std::ceil(actual);
    // The tolerance is tested against the unrounded extent, so rounding up cannot cross it. With
    // 400 stored and 400 requested, an actual 412 teaches nothing, while 412.5 is learnt as 413.
    if (stored <= whole && requested + Metrics::minimumSizeLearningTolerance < actual)
        return whole;
    return stored;
}

// Minimums never decrease; an unusable report leaves the stored extent.
double raisedExtent(double stored, double reported)
{
    return std::isfinite(reported) && reported > stored ? reported : stored;
}

// The measurements of one candidate placement, reduced to a single cost; the lower cost wins.
struct PlacementTrial {
    double overflow = 0;
    double growth = 0;
    double aspect = 0;

    // The terms are added, not compared in turn: one point of overflow weighs as much as 1,000,000
    // square points of growth, and an aspect of 1 as much as 1000.
    double cost() const { return overflow * 1'000'000 + growth + aspect * 1000; }
};

} // namespace

WorkspaceNode WorkspaceLayout::splitPlacing(const QUuid& added, WorkspacePlacement placement, const QUuid& target)
{
    const bool columns = placement == WorkspacePlacement::left || placement == WorkspacePlacement::right;
    // The first child of a rows split is the upper one, so top puts the added pane first and
    // bottom puts it second.
    const bool addedFirst = placement == WorkspacePlacement::left || placement == WorkspacePlacement::top;
    WorkspaceNode first = WorkspaceNode::pane(addedFirst ? added : target);
    WorkspaceNode second = WorkspaceNode::pane(addedFirst ? target : added);
    return WorkspaceNode::split(QUuid::createUuid(), columns ? WorkspaceAxis::columns : WorkspaceAxis::rows,
                                Metrics::newSplitRatio, std::move(first), std::move(second));
}

void WorkspaceLayout::insertPane(const QUuid& paneID, const std::optional<QUuid>& target,
                                 WorkspacePlacement placement)
{
    if (root && root->containsPane(paneID))
        return;
    WorkspaceSizeTable kept = tileSizes();
    // Overwrites an entry left by an earlier pane with the same ID, so the pane starts from the
    // default and not from an old learnt minimum.
    minimumWindowSizes[paneID] = Metrics::defaultMinimumWindowSize;
    if (!root) {
        root = WorkspaceNode::pane(paneID);
        fitToMinimumSizes({});
        return;
    }
    const QUuid beside = target ? *target : root->paneIDs().back();
    if (!root->containsPane(beside)) {
        root = WorkspaceNode::pane(paneID);
        fitToMinimumSizes({});
        return;
    }
    root = root->replacing(beside, splitPlacing(paneID, placement, beside));
    // The target and the new pane share the target's former place; every other pane keeps its size.
    kept.erase(beside);
    // Neither the target nor the new pane has an entry in the kept sizes now, so both are sized
    // from the even split just made, raised to their minimums where needed.
    fitToMinimumSizes(kept);
}

WorkspacePlacement WorkspaceLayout::preferredPlacement(const WorkspaceSize& windowSize,
                                                       const std::optional<QUuid>& target,
                                                       const WorkspaceRect& within) const
{
    // The ID must be fresh, because insertPane does nothing for an ID that is already in the tree.
    const QUuid trialPane = QUuid::createUuid();
    const auto trial = [&](WorkspacePlacement placement) {
        WorkspaceLayout copy = *this;
        copy.insertPane(trialPane, target, placement);
        // insertPane has just stored the default minimum for the trial pane, so the real window
        // size can only be set after it, and the copy then needs a second fit.
        copy.minimumWindowSizes[trialPane] = windowSize;
        copy.fitToMinimumSizes({});
        const double width = copy.frame.width();
        const double height = copy.frame.height();
        const WorkspaceRect window = copy.windowFrame(trialPane).value_or(copy.contentRect());
        const double ratio = window.width() / std::max(window.height(), 1.0);
        PlacementTrial result;
        result.overflow = std::max(width - within.width(), 0.0) + std::max(height - within.height(), 0.0);
        result.growth = width * height - frame.width() * frame.height();
        // The logarithm makes too wide and too tall count alike: ratios of 2.8 and 0.7 are both a
        // factor of two away from 1.4 and score about 0.69. The floor of 0.01 keeps a zero width
        // from giving an infinite score.
        result.aspect = std::fabs(std::log(std::max(ratio / 1.4, 0.01)));
        return result;
    };
    const PlacementTrial right = trial(WorkspacePlacement::right);
    const PlacementTrial bottom = trial(WorkspacePlacement::bottom);
    return right.cost() <= bottom.cost() ? WorkspacePlacement::right : WorkspacePlacement::bottom;
}

void WorkspaceLayout::dragDivider(const QUuid& splitID, const WorkspacePoint& point)
{
    // A NaN would pass both limits below, since comparisons with it are false, and would end up as
    // the split's ratio.
    if (!point.isFinite())
        return;
    for (const WorkspaceDivider& divider : arrangement().dividers) {
        if (divider.id != splitID)
            continue;
        const WorkspaceRect& container = divider.container;
        const bool columns = divider.axis == WorkspaceAxis::columns;
        const double length = columns ? container.width() : container.height();
        const double span = length - Metrics::dividerThickness;
        // No room beside the divider: there is no ratio to set (and span would divide by zero
        // or flip its sign).
        if (!(span > 0))
            return;
        // The first child lies at the left or at the top. As y points up, a rows split is measured
        // downwards from maxY.
        double first = columns ? point.x - container.minX() : container.maxY() - point.y;
        if (first < divider.firstMinimum)
            first = divider.firstMinimum;
        // Applied last, so the second child's minimum wins if both cannot be met. A length of 1012
        // leaves a span of 1000; minimums of 400 and 300 then hold the first extent between 400
        // and 700, and 700 is stored as the ratio 0.7.
        if (first > span - divider.secondMinimum)
            first = span - divider.secondMinimum;
        root = root->settingRatio(first / span, splitID);
        return;
    }
}

bool WorkspaceLayout::updateMinimumSize(const QUuid& paneID, Actual<WorkspaceSize> actual,
                                        Requested<WorkspaceSize> requested)
{
    if (!root || !root->containsPane(paneID))
        return false;
    const auto stored = minimumWindowSizes.find(paneID);
    if (stored == minimumWindowSizes.end())
        return false;
    // Width and height are learnt separately, so a window that refuses only to get narrower keeps
    // its stored height.
    const WorkspaceSize learnt{learntExtent(stored->second.width, actual.value.width, requested.value.width),
                               learntExtent(stored->second.height, actual.value.height, requested.value.height)};
    if (learnt == stored->second)
        return false;
    // Taken before the new minimum is stored. It includes this pane's old size too, which the fit
    // raises to the new minimum where that is larger.
    const WorkspaceSizeTable kept = tileSizes();
    stored->second = learnt;
    fitToMinimumSizes(kept);
    return true;
}

void WorkspaceLayout::raiseMinimumWindowSizes(const WorkspaceSizeTable& reportedSizes)
{
    if (!root)
        return;
    const WorkspaceSizeTable kept = tileSizes();
    // Walking the tree's panes, not the reports, leaves out reports for panes that are not in the
    // layout.
    for (const QUuid& paneID : root->paneIDs()) {
        const auto reported = reportedSizes.find(paneID);
        const auto stored = minimumWindowSizes.find(paneID);
        if (reported == reportedSizes.end() || stored == minimumWindowSizes.end())
            continue;
        stored->second = {raisedExtent(stored->second.width, reported->second.width),
                          raisedExtent(stored->second.height, reported->second.height)};
    }
    fitToMinimumSizes(kept);
}

} // namespace sorvan
