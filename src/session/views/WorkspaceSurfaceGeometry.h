#pragma once

#include "foundation/Geometry.h"
#include "model/WorkspaceDivider.h"
#include "model/WorkspaceLayout.h"
#include "model/WorkspaceTile.h"
#include "session/pipeline/WorkspaceDrag.h"

#include <QUuid>

#include <optional>
#include <vector>

// Where the Scene surface's parts lie and what a pointer over them means. Everything is in
// the surface's own points with the origin at its bottom left and y up, as the session keeps
// its layout; the view flips once, by its height, where it meets Qt. Nothing is cached: each
// call lays the tiles out afresh from the layout it is given.
namespace sorvan::WorkspaceSurfaceGeometry {

struct Arrangement {
    std::vector<WorkspaceTile> tiles;
    std::vector<WorkspaceDivider> dividers;
};

// The layout's tiles and dividers in its content rectangle; none without a root.
Arrangement arrange(const WorkspaceLayout& layout);

// The top 28 points of a tile, and what lies below them (never a negative height).
WorkspaceRect header(const WorkspaceRect& tile);
WorkspaceRect body(const WorkspaceRect& tile);

// What a press at `p` drags: a divider before a header, a header before the title strip (the
// top 48 points of a surface `height` high); nothing elsewhere.
std::optional<WorkspaceDrag> pressedDrag(const WorkspaceLayout& layout, double height, const WorkspacePoint& p);
// Whether `p` lies in the header of some tile.
bool inHeader(const WorkspaceLayout& layout, const WorkspacePoint& p);
// The first divider whose bar holds `p`.
std::optional<QUuid> dividerAt(const WorkspaceLayout& layout, const WorkspacePoint& p);

enum class Cursor { openHand, resizeUpDown, resizeLeftRight };
struct CursorRect {
    WorkspaceRect rect;
    Cursor cursor;
    friend bool operator==(const CursorRect&, const CursorRect&) = default;
};
// The title strip between the window's buttons and the right-hand buttons, each header
// without the end where its menu button sits, and each divider's bar.
std::vector<CursorRect> cursorRects(const WorkspaceLayout& layout, const WorkspaceSize& bounds);
// The cursor at `p`: the last rectangle holding it wins, as it lies on top.
std::optional<Cursor> cursorAt(const std::vector<CursorRect>& rects, const WorkspacePoint& p);

// The frames of the surface's own controls in a surface of `bounds`; the button widths are
// their fitting widths. The status line lies in the title strip, between the title and the
// add button, so that it covers neither a pane nor the drop preview's hint; while it shows,
// a long title gives way to it down to the width of its text, or further in a narrow
// surface, so that it keeps room to be read.
struct ControlFrames {
    WorkspaceRect title;
    WorkspaceRect addButton;
    WorkspaceRect moreButton;
    WorkspaceRect emptyButton;
    WorkspaceRect status;
    friend bool operator==(const ControlFrames&, const ControlFrames&) = default;
};
ControlFrames controlFrames(const WorkspaceLayout& layout, const WorkspaceSize& bounds, double addFittingWidth,
                            double emptyFittingWidth, double titleFittingWidth, bool statusShown);

// The frames of one pane's label, menu button and add button.
struct PaneControlFrames {
    WorkspaceRect label;
    WorkspaceRect menuButton;
    WorkspaceRect addButton;
    friend bool operator==(const PaneControlFrames&, const PaneControlFrames&) = default;
};
PaneControlFrames paneControlFrames(const WorkspaceRect& tile, double addFittingWidth);

} // namespace sorvan::WorkspaceSurfaceGeometry
