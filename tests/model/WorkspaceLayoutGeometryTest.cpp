/*
 * Checks how a tree of panes and splits becomes tiles, dividers and window frames. Layouts are put
 * together directly from a frame, a tree and a table of minimums, so they need not fit their frame
 * until fitToMinimumSizes is called. The table tests run contentRect into tileLayout and compare
 * the described output; the single tests cover lookups by pane, minimum sizes, fitting and shape
 * comparison. Tiles use the panel's own coordinates and window frames global ones, both with y
 * growing upward.
 */
#include "LayoutDescription.h"

#include "model/WorkspaceLayout.h"

#include <gtest/gtest.h>

#include <functional>

namespace sorvan {
namespace {

using namespace sorvan::testkit;

// The golden table: layouts in a frame, and the tiles and dividers they give, with the numbers
// worked out by hand from the panel measures (10 pt inset, 48 pt title strip, 12 pt divider,
// default minimum tile 400 × 248).
struct GeometryCase {
    const char* name;
    // Called in the test body, so the layout is built when the test runs and not when the table is
    // set up.
    std::function<WorkspaceLayout()> layout;
    // Written as describe prints it: pane(x y width height), with the first child of a split
    // before the second, even where the first lies higher up.
    std::string tiles;
    // The bar itself, then the container it divides, then the minimum extents of the first and
    // second child along the axis. Dividers are separated by semicolons; a single pane gives an
    // empty string.
    std::string dividers;
};

void PrintTo(const GeometryCase& c, std::ostream* os)
{
    *os << c.name;
}

// With no table given, panes count with the default minimum tile.
WorkspaceLayout layoutOf(WorkspaceRect frame, WorkspaceNode root, WorkspaceSizeTable minimums = {})
{
    return {frame, std::move(root), std::move(minimums)};
}

class TileLayout : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(TileLayout, GivesTheGoldenTilesAndDividers)
{
    const auto& c = GetParam();
    const WorkspaceLayout layout = c.layout();
    std::vector<WorkspaceTile> tiles;
    std::vector<WorkspaceDivider> dividers;
    // tileLayout fills both vectors in one walk. The root is dereferenced unchecked, so a row
    // needs a layout with a tree. For a 920 × 420 frame the content is 920 − 20 = 900 wide and 420
    // − 20 − 48 = 352 high.
    layout.tileLayout(*layout.root, layout.contentRect(), tiles, dividers);
    EXPECT_EQ(describe(tiles), c.tiles);
    EXPECT_EQ(describe(dividers), c.dividers);
}

INSTANTIATE_TEST_SUITE_P(
    Golden, TileLayout,
    ::testing::Values(
        GeometryCase{"single pane in 920 x 420", [] { return layoutOf({0, 0, 920, 420}, pane(A)); },
                     "A(10 10 900 352)", ""},
        // total 888, first extent 444, divider at 454, second from 466.
        GeometryCase{"two columns at one half", [] { return layoutOf({0, 0, 920, 420}, columns(0.5, pane(A), pane(B))); },
                     "A(10 10 444 352) B(466 10 444 352)",
                     "columns bar(454 10 12 352) in(10 10 900 352) min 400/400"},
        // Content 900 x 732: total 720, first extent 360, first on top.
        GeometryCase{"two rows put the first on top", [] { return layoutOf({0, 0, 920, 800}, rows(0.5, pane(A), pane(B))); },
                     "A(10 382 900 360) B(10 10 900 360)", "rows bar(10 370 900 12) in(10 10 900 732) min 248/248"},
        // Content 700 wide: 688 < 800, so round(688 × 400 / 800) = 344 whatever the ratio.
        GeometryCase{"minimums that do not fit share by their size",
                     [] { return layoutOf({0, 0, 720, 420}, columns(0.9, pane(A), pane(B))); },
                     "A(10 10 344 352) B(366 10 344 352)",
                     "columns bar(354 10 12 352) in(10 10 700 352) min 400/400"},
        // Content 1200 wide, total 1188: 0.1 would give 119, raised to the first minimum.
        GeometryCase{"a small ratio is raised to the first minimum",
                     [] { return layoutOf({0, 0, 1220, 420}, columns(0.1, pane(A), pane(B))); },
                     "A(10 10 400 352) B(422 10 788 352)",
                     "columns bar(410 10 12 352) in(10 10 1200 352) min 400/400"},
        // 0.9 × 1188 = 1069.2, lowered to 1188 − 400.
        GeometryCase{"a large ratio is lowered to leave the second minimum",
                     [] { return layoutOf({0, 0, 1220, 420}, columns(0.9, pane(A), pane(B))); },
                     "A(10 10 788 352) B(810 10 400 352)",
                     "columns bar(798 10 12 352) in(10 10 1200 352) min 400/400"},
        // 0.3 × 1188 = 356.4 rounds to 356; the second child takes the rest.
        GeometryCase{"the first extent rounds to a whole point",
                     [] { return layoutOf({0, 0, 1220, 420}, columns(0.3, pane(A), pane(B)), {{A, {100, 100}}, {B, {100, 100}}}); },
                     "A(10 10 356 352) B(378 10 832 352)",
                     "columns bar(366 10 12 352) in(10 10 1200 352) min 100/100"},
        // A stored minimum counts with the 28 pt header; dividers come in pre-order.
        GeometryCase{"stored minimums and nested splits",
                     [] {
                         // The rows share 832 − 12 = 820. A quarter is 205, raised to B's 400 + 28
                         // = 428, which leaves 392 for C. B is first and so on top, at y 10 + 392
                         // + 12 = 414. Across the columns the right branch needs the larger width,
                         // 500.
                         return layoutOf({0, 0, 1220, 900}, columns(0.5, pane(A), rows(0.25, pane(B), pane(C))),
                                         {{B, {300, 400}}, {C, {500, 100}}});
                     },
                     "A(10 10 594 832) B(616 414 594 428) C(616 10 594 392)",
                     "columns bar(604 10 12 832) in(10 10 1200 832) min 400/500; "
                     "rows bar(616 402 594 12) in(616 10 594 832) min 428/128"}));

TEST(WorkspaceLayout, AnEmptyLayoutHasNoTilesAndFittingKeepsItsFrame)
{
    WorkspaceLayout layout{{100, 100, 300, 200}, std::nullopt, {}};
    EXPECT_EQ(layout.tile(A), std::nullopt);
    EXPECT_EQ(layout.windowFrame(A), std::nullopt);
    // Without a tree there is nothing to fit: the frame stays 300 × 200, although a layout with a
    // pane would be raised to at least 920 × 420.
    layout.fitToMinimumSizes({{A, {1000, 1000}}});
    EXPECT_EQ(layout.frame, WorkspaceRect(100, 100, 300, 200));
}

TEST(WorkspaceLayout, AWindowFillsItsTileBelowTheHeaderInGlobalCoordinates)
{
    // The frame origin is not zero so that the two coordinate systems differ. B's tile starts at x
    // 466 and its window at 100 + 466 = 566; the window is 352 − 28 = 324 high.
    const WorkspaceLayout layout = layoutOf({100, 200, 920, 420}, columns(0.5, pane(A), pane(B)));
    EXPECT_EQ(layout.tile(B), (WorkspaceTile{B, {466, 10, 444, 352}}));
    EXPECT_EQ(layout.windowFrame(A), WorkspaceRect(110, 210, 444, 324));
    EXPECT_EQ(layout.windowFrame(B), WorkspaceRect(566, 210, 444, 324));
    EXPECT_EQ(layout.tile(X), std::nullopt);
    EXPECT_EQ(layout.windowFrame(X), std::nullopt);
}

TEST(WorkspaceLayout, AWindowInATileShorterThanTheHeaderHasNoHeight)
{
    // The tile is 88 − 68 = 20 high, less than the 28 of the header. The height stops at 0 instead
    // of becoming −8.
    const WorkspaceLayout layout = layoutOf({0, 0, 920, 88}, pane(A));
    EXPECT_EQ(layout.windowFrame(A), WorkspaceRect(10, 10, 900, 0));
}

// Along the columns the widths add up to 400 + 12 + 500 = 912; across them the higher branch
// decides, 568 over 248.
TEST(WorkspaceNode, MinimumSizeAddsTheDividerAlongTheAxisAndTakesTheLargerAcross)
{
    const WorkspaceNode tree = columns(0.5, pane(A), rows(0.5, pane(B), pane(C)));
    const WorkspaceSizeTable minimums{{B, {300, 400}}, {C, {500, 100}}};
    // B needs 300 × 428, C 500 × 128: rows (500, 568); A the default 400 × 248.
    EXPECT_EQ(tree.minimumSize(minimums), (WorkspaceSize{912, 568}));
    // A pane has no split, so there is no first child to measure, whatever the container.
    EXPECT_EQ(pane(A).firstExtent({0, 0, 1000, 1000}, minimums), 0);
}

// Fitting resizes the tree so kept panes get their sizes, then sizes the frame around it with
// the top edge where it was.
TEST(WorkspaceLayout, FittingGivesKeptPanesTheirSizeAndKeepsTheTopEdge)
{
    WorkspaceLayout layout = layoutOf({50, 100, 920, 420}, columns(0.5, pane(A), pane(B)));
    // The sizes to keep are those of whole tiles, header included, unlike stored minimums, to
    // which the header is added.
    layout.fitToMinimumSizes({{A, {600, 500}}});
    // A 600 × 500, B keeps 444 wide and stretches to 500: 600 + 444 + 12 + 20 = 1076 wide,
    // 500 + 68 = 568 high, top edge at 520.
    EXPECT_EQ(layout.frame, WorkspaceRect(50, -48, 1076, 568));
    // The ratio is the first extent over what both panes share: 600 / (600 + 444) = 0.5747.
    EXPECT_EQ(describe(layout.root), "columns(0.5747, A, B)");
    EXPECT_EQ(layout.tile(A)->frame.size, (WorkspaceSize{600, 500}));
    EXPECT_EQ(layout.tile(B)->frame.size, (WorkspaceSize{444, 500}));
}

TEST(WorkspaceLayout, FittingNeverMakesTheFrameSmallerThanThePanelMinimum)
{
    WorkspaceLayout layout = layoutOf({0, 0, 2000, 1000}, pane(A), {{A, {10, 10}}});
    // The tile alone would need a frame of 120 × 118, which is raised to 920 × 420. The top edge
    // was at 1000, so the new y is 1000 − 420 = 580.
    layout.fitToMinimumSizes({{A, {100, 50}}});
    EXPECT_EQ(layout.frame, WorkspaceRect(0, 580, 920, 420));
}

TEST(WorkspaceLayout, SameShapeIgnoresTheOriginOnly)
{
    const WorkspaceNode tree = columns(0.5, pane(A), pane(B));
    const WorkspaceLayout layout = layoutOf({0, 0, 920, 420}, tree, {{A, {400, 220}}});
    WorkspaceLayout moved = layout;
    moved.frame.origin = {300, 40};
    EXPECT_TRUE(layout.hasSameShape(moved));
    EXPECT_NE(layout, moved);

    WorkspaceLayout resized = layout;
    resized.frame.size.width = 921;
    WorkspaceLayout otherRatio = layout;
    // settingRatio returns the changed tree, so its result has to be assigned back.
    otherRatio.root = otherRatio.root->settingRatio(0.6, otherRatio.root->asSplit()->id);
    WorkspaceLayout otherMinimum = layout;
    // With the header this equals the default tile of 400 × 248, so B's geometry would be the
    // same. A stored minimum still counts as a difference from none.
    otherMinimum.minimumWindowSizes[B] = {400, 220};
    for (const WorkspaceLayout& other : {resized, otherRatio, otherMinimum})
        EXPECT_FALSE(layout.hasSameShape(other));
}

} // namespace
} // namespace sorvan
