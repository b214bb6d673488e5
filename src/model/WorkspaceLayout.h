#pragma once

#include "foundation/Geometry.h"
#include "model/RequestedActual.h"
#include "model/WorkspaceDivider.h"
#include "model/WorkspaceDrop.h"
#include "model/WorkspaceNode.h"
#include "model/WorkspacePlacement.h"
#include "model/WorkspaceSizeTable.h"
#include "model/WorkspaceTile.h"

#include <QUuid>

#include <optional>
#include <vector>

namespace sorvan {

// The live tiling of a Scene panel: a split tree of panes inside the panel's frame. A plain
// value; every edit replaces fields of the value it is called on and never fails.
//
// Coordinates are the windowing system's (points, origin at the lower left, y up). `frame` is
// global; tiles and dividers are in the panel's own coordinates, whose origin is the lower-left
// corner of `frame`. The measures are those of WorkspaceLayoutMetrics.
struct WorkspaceLayout {
    WorkspaceRect frame;
    std::optional<WorkspaceNode> root; // absent without panes
    // Per pane ID, the smallest window (header excluded) the pane's window accepts. Entries of
    // panes that left the tree stay and are ignored.
    WorkspaceSizeTable minimumWindowSizes;

    // Geometry.

    // Inside the frame, below the title strip; in panel coordinates.
    WorkspaceRect contentRect() const;
    // Appends the tiles of `node` laid out in `rect`, in pane order, and its dividers in
    // pre-order. Only each split's first extent is rounded; the second child takes the rest.
    void tileLayout(const WorkspaceNode& node, const WorkspaceRect& rect, std::vector<WorkspaceTile>& tiles,
                    std::vector<WorkspaceDivider>& dividers) const;
    // The pane's tile in the content rectangle; none without such a pane.
    std::optional<WorkspaceTile> tile(const QUuid& paneID) const;
    // The pane's window rectangle in global coordinates: its tile below the header.
    std::optional<WorkspaceRect> windowFrame(const QUuid& paneID) const;

    // Edits.

    // Resizes the tree so that the panes of `keeping` get those tile sizes and every other
    // pane its current one, each at least its minimum, and gives the frame the size the tree
    // needs (never below the smallest panel), keeping its top edge and x.
    void fitToMinimumSizes(const WorkspaceSizeTable& keeping);
    // Adds a pane beside `target` (the last pane when none is given) and fits the frame to it;
    // the other panes keep their tile sizes. A pane ID already in the tree changes nothing; a
    // target that is not in the tree leaves the new pane alone in the layout.
    void insertPane(const QUuid& paneID, const std::optional<QUuid>& target, WorkspacePlacement placement);
    // `right` or `bottom`, whichever makes the panel overflow `within`'s size least, grow least
    // and give the new window the shape closest to 1.4 : 1; `right` on a tie. Changes nothing.
    WorkspacePlacement preferredPlacement(const WorkspaceSize& windowSize, const std::optional<QUuid>& target,
                                          const WorkspaceRect& within) const;
    // Sets the split's ratio so that its divider follows `point` (panel coordinates), within
    // both children's minimums. Unknown splits, and containers too small to hold the divider,
    // leave the layout unchanged.
    void dragDivider(const QUuid& splitID, const WorkspacePoint& point);
    // Learns that a pane's window refused to shrink: when the window ended more than the
    // tolerance above the requested extent, its stored minimum grows to that extent and the
    // layout is fitted with the other panes kept. True when the minimum changed.
    bool updateMinimumSize(const QUuid& paneID, Actual<WorkspaceSize> actual, Requested<WorkspaceSize> requested);
    // Raises stored minimums to reported window sizes (never lowers them), then fits.
    void raiseMinimumWindowSizes(const WorkspaceSizeTable& reportedSizes);

    // Drops of a dragged pane.

    // The pane under `point` (panel coordinates) and the edge zone it is in, or center. None
    // outside every tile and over the dragged pane itself.
    std::optional<WorkspaceDrop> dropTarget(const WorkspacePoint& point, const std::optional<QUuid>& dragging) const;
    // Moves `paneID` to the drop: exchanges it with the target for center, otherwise splits the
    // target's place with it; then fits. Stale IDs change nothing.
    void applyDrop(const WorkspaceDrop& drop, const QUuid& paneID);

    // Same frame size, tree and minimums; the frame's origin is not compared.
    bool hasSameShape(const WorkspaceLayout& other) const;

    friend bool operator==(const WorkspaceLayout&, const WorkspaceLayout&) = default;

private:
    struct Arrangement {
        std::vector<WorkspaceTile> tiles;
        std::vector<WorkspaceDivider> dividers;
    };
    // The root laid out in the content rectangle.
    Arrangement arrangement() const;
    WorkspaceSizeTable tileSizes() const;
    // A new split (fresh ID, even ratio) that puts `added` at `placement` of `target`: before it
    // for left and top, after it otherwise; center counts as bottom.
    static WorkspaceNode splitPlacing(const QUuid& added, WorkspacePlacement placement, const QUuid& target);
};

} // namespace sorvan
