/*
 * Works out where tiles, headers, cursor areas and controls lie, and what a press at a point
 * drags. The hit tests and cursorRects each start from arrange, then compare the point or build
 * rectangles from divider frames and tile headers. header and body split a tile in two, and
 * paneControlFrames places a pane's controls within those halves. The order of the tests in
 * pressedDrag and of the rectangles in cursorRects must agree, or the cursor would promise a
 * different drag from the one a press starts.
 */
#include "session/views/WorkspaceSurfaceGeometry.h"

#include "model/WorkspaceLayoutMetrics.h"

#include <algorithm>

namespace sorvan::WorkspaceSurfaceGeometry {

namespace {

using WorkspaceLayoutMetrics::paneHeaderHeight;
using WorkspaceLayoutMetrics::titleStripHeight;

// Right of the window's close, minimise and zoom buttons.
constexpr double titleStripDragStart = 84;
// The right-hand end of a header, where its menu button sits.
constexpr double headerMenuWidth = 32;
// Between the status line and the title or the add button; the least width it keeps while
// it shows.
constexpr double statusGap = 12;
constexpr double statusMinimumWidth = 200;

} // namespace

Arrangement arrange(const WorkspaceLayout& layout)
{
    Arrangement arrangement;
    if (layout.root)
        layout.tileLayout(*layout.root, layout.contentRect(), arrangement.tiles, arrangement.dividers);
    return arrangement;
}

// With y up, the top strip starts at maxY less the header height. The height is fixed, so in a
// tile 20 points high the header reaches 8 points below the tile, while body gives a height of 0.
WorkspaceRect header(const WorkspaceRect& tile)
{
    return {tile.minX(), tile.maxY() - paneHeaderHeight, tile.width(), paneHeaderHeight};
}

WorkspaceRect body(const WorkspaceRect& tile)
{
    return {tile.minX(), tile.minY(), tile.width(), std::max(tile.height() - paneHeaderHeight, 0.0)};
}

std::optional<WorkspaceDrag> pressedDrag(const WorkspaceLayout& layout, double height, const WorkspacePoint& p)
{
    const Arrangement arrangement = arrange(layout);
    for (const WorkspaceDivider& divider : arrangement.dividers) {
        if (divider.frame.contains(p))
            return WorkspaceDrag::divider(divider.id);
    }
    for (const WorkspaceTile& tile : arrangement.tiles) {
        if (header(tile.frame).contains(p))
            return WorkspaceDrag::pane(tile.id);
    }
    // Bounded by y alone: in a surface 600 high, a point from 552 up counts at whatever x it has.
    if (p.y >= height - titleStripHeight)
        return WorkspaceDrag::move();
    return std::nullopt;
}

// Ignores dividers, unlike pressedDrag: a point in both a divider's bar and a header gives true
// here but a divider drag there.
bool inHeader(const WorkspaceLayout& layout, const WorkspacePoint& p)
{
    const Arrangement arrangement = arrange(layout);
    return std::ranges::any_of(arrangement.tiles,
                               [&](const WorkspaceTile& tile) { return header(tile.frame).contains(p); });
}

std::optional<QUuid> dividerAt(const WorkspaceLayout& layout, const WorkspacePoint& p)
{
    // The loop's reference to the dividers member keeps the whole temporary from arrange alive.
    // Reaching the list through a function call on that temporary would not do so before C++23.
    for (const WorkspaceDivider& divider : arrange(layout).dividers) {
        if (divider.frame.contains(p))
            return divider.id;
    }
    return std::nullopt;
}

// The order is part of the result: title strip, headers, then dividers, because cursorAt searches
// from the back. The title strip's area in a surface 800 wide runs from 84 to 639, 15 points short
// of an add button of the least width, which starts at 654.
std::vector<CursorRect> cursorRects(const WorkspaceLayout& layout, const WorkspaceSize& bounds)
{
    std::vector<CursorRect> rects;
    rects.push_back({{titleStripDragStart, bounds.height - titleStripHeight, std::max(bounds.width - 245, 0.0),
                      titleStripHeight},
                     Cursor::openHand});
    const Arrangement arrangement = arrange(layout);
    for (const WorkspaceTile& tile : arrangement.tiles) {
        const WorkspaceRect top = header(tile.frame);
        rects.push_back({{top.minX(), top.minY(), std::max(top.width() - headerMenuWidth, 0.0), paneHeaderHeight},
                         Cursor::openHand});
    }
    for (const WorkspaceDivider& divider : arrangement.dividers) {
        // A divider of the rows axis has a horizontal bar and so moves up and down.
        rects.push_back({divider.frame, divider.axis == WorkspaceAxis::rows ? Cursor::resizeUpDown
                                                                             : Cursor::resizeLeftRight});
    }
    return rects;
}

std::optional<Cursor> cursorAt(const std::vector<CursorRect>& rects, const WorkspacePoint& p)
{
    for (auto rect = rects.rbegin(); rect != rects.rend(); ++rect) {
        if (rect->rect.contains(p))
            return rect->cursor;
    }
    return std::nullopt;
}

ControlFrames controlFrames(const WorkspaceLayout& layout, const WorkspaceSize& bounds, double addFittingWidth,
                            double emptyFittingWidth, double titleFittingWidth, bool statusShown)
{
    const double w = bounds.width;
    const double h = bounds.height;
    const double addWidth = std::max(addFittingWidth, 106.0);
    const double emptyWidth = std::max(emptyFittingWidth, 144.0);
    // The content rectangle's middle, from the layout's own frame (as the tiles are).
    const double contentMidY = 10 + (layout.frame.height() - titleStripHeight - 20) / 2;
    const WorkspaceRect addButton{w - addWidth - 40, h - 40, addWidth, 30};

    // 146 is the title's left edge (94), the add button's right margin (40) and a 12-point gap, so
    // a title below the 220 cap ends 12 points before the button.
    double titleWidth = std::max(0.0, std::min(w - addWidth - 146, 220.0));
    // The status line's room: from the title's end to the add button, both kept clear.
    const double titleLeft = 94;
    const double roomRight = std::max(addButton.minX() - statusGap, titleLeft);
    // For w 600, an add button of 106 and a title text of 300: roomRight is 442, the text is cut
    // to 220, widest is 136, and the status runs from 242 to 442, its least width of 200. For w
    // 400 widest is negative, so the title vanishes and the status takes the 148 points from 94.
    // std::clamp needs an upper bound not below the lower one, which the max above ensures.
    if (statusShown) {
        const double text = std::clamp(titleFittingWidth, 0.0, titleWidth);
        const double widest = roomRight - titleLeft - statusGap - statusMinimumWidth;
        titleWidth = std::max(0.0, std::min(text, widest));
    }
    const double statusLeft = titleWidth > 0 ? titleLeft + titleWidth + statusGap : titleLeft;
    return {
        .title = {titleLeft, h - 34, titleWidth, 22},
        .addButton = addButton,
        .moreButton = {w - 36, h - 39, 26, 28},
        .emptyButton = {w / 2 - emptyWidth / 2, contentMidY - 82, emptyWidth, 36},
        .status = {statusLeft, h - 32, std::max(roomRight - statusLeft, 0.0), 18},
    };
}

PaneControlFrames paneControlFrames(const WorkspaceRect& tile, double addFittingWidth)
{
    const WorkspaceRect top = header(tile);
    const WorkspaceRect below = body(tile);
    // The button takes its fitting width, at least 126, unless the pane less 32 points is
    // narrower: a pane 140 wide gives 108. The floor of 80 holds even in a pane narrower than
    // that.
    const double addWidth = std::min(std::max(below.width() - 32, 80.0), std::max(addFittingWidth, 126.0));
    return {
        .label = {top.minX() + 44, top.minY() + 6, std::max(top.width() - 80, 1.0), 16},
        .menuButton = {top.maxX() - 30, top.minY() + 1, 26, 26},
        .addButton = {below.midX() - addWidth / 2, below.midY() - 15, addWidth, 30},
    };
}

} // namespace sorvan::WorkspaceSurfaceGeometry
