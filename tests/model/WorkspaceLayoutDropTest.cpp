#include "LayoutDescription.h"

#include "model/WorkspaceLayout.h"

#include <gtest/gtest.h>

namespace sorvan {
namespace {

using namespace sorvan::testkit;

// One pane whose tile is (10, 10, width, height): the frame adds the insets and title strip.
WorkspaceLayout singleTile(double width, double height)
{
    return {{0, 0, width + 20, height + 68}, pane(A), {}};
}

struct DropTargetCase {
    const char* name;
    WorkspaceSize tile;
    WorkspacePoint offset; // from the tile's lower-left corner
    WorkspacePlacement placement;
};

void PrintTo(const DropTargetCase& c, std::ostream* os)
{
    *os << c.name;
}

class DropTarget : public ::testing::TestWithParam<DropTargetCase> {};

TEST_P(DropTarget, PicksTheNearestEdgeZoneOrTheCentre)
{
    const auto& c = GetParam();
    const WorkspaceLayout layout = singleTile(c.tile.width, c.tile.height);
    const WorkspacePoint point{10 + c.offset.x, 10 + c.offset.y};
    EXPECT_EQ(layout.dropTarget(point, B), (WorkspaceDrop{A, c.placement}));
}

constexpr auto left = WorkspacePlacement::left;
constexpr auto right = WorkspacePlacement::right;
constexpr auto top = WorkspacePlacement::top;
constexpr auto bottom = WorkspacePlacement::bottom;
constexpr auto center = WorkspacePlacement::center;

// Zones of a 400 × 300 tile: 96 pt (a quarter, 100, capped) across, 75 pt up and down.
INSTANTIATE_TEST_SUITE_P(
    Table, DropTarget,
    ::testing::Values(DropTargetCase{"the centre", {400, 300}, {200, 150}, center},
                      // 10 / 96 against 50 / 75.
                      DropTargetCase{"near the left edge", {400, 300}, {10, 250}, left},
                      // 48 / 96 = 37.5 / 75: the earlier edge wins a tie.
                      DropTargetCase{"equally near left and top", {400, 300}, {48, 262.5}, left},
                      DropTargetCase{"near the bottom edge", {400, 300}, {200, 20}, bottom},
                      DropTargetCase{"near the top edge", {400, 300}, {200, 280}, top},
                      // Zones 50 and 96: distances 3.2, 0.8, about 2.08 and 2.08.
                      DropTargetCase{"a narrow tile", {200, 400}, {160, 200}, right},
                      // Exactly one zone in from every edge counts as the centre.
                      DropTargetCase{"one zone in", {400, 400}, {96, 96}, center},
                      DropTargetCase{"the left edge itself", {400, 300}, {0, 150}, left}));

TEST(DropTarget, NoneOutsideEveryTileOnADividerOrOverTheDraggedPane)
{
    const WorkspaceLayout layout{{0, 0, 920, 420}, columns(0.5, pane(A), pane(B)), {}};
    EXPECT_EQ(layout.dropTarget({5, 100}, std::nullopt), std::nullopt) << "in the inset";
    EXPECT_EQ(layout.dropTarget({460, 100}, std::nullopt), std::nullopt) << "on the divider";
    // A's right edge (x 454) is outside A; B starts at 466.
    EXPECT_EQ(layout.dropTarget({454, 100}, std::nullopt), std::nullopt);
    EXPECT_EQ(layout.dropTarget({466, 100}, std::nullopt), (WorkspaceDrop{B, WorkspacePlacement::left}));
    EXPECT_EQ(layout.dropTarget({200, 180}, A), std::nullopt) << "a pane is never dropped on itself";
    EXPECT_EQ(layout.dropTarget({200, 180}, B), (WorkspaceDrop{A, WorkspacePlacement::center}));
    EXPECT_EQ((WorkspaceLayout{{0, 0, 920, 420}, std::nullopt, {}}.dropTarget({200, 180}, std::nullopt)), std::nullopt);
}

struct ApplyDropCase {
    const char* name;
    WorkspaceDrop drop;
    QUuid moved;
    std::string tree; // of columns(0.5, A, rows(0.5, B, C)) after the drop
};

void PrintTo(const ApplyDropCase& c, std::ostream* os)
{
    *os << c.name;
}

class ApplyDrop : public ::testing::TestWithParam<ApplyDropCase> {};

TEST_P(ApplyDrop, MovesThePaneAndFits)
{
    const auto& c = GetParam();
    WorkspaceLayout layout{{0, 0, 920, 576}, columns(0.5, pane(A), rows(0.5, pane(B), pane(C))), {{A, {400, 220}}}};
    layout.applyDrop(c.drop, c.moved);
    EXPECT_EQ(describe(layout.root), c.tree);
    EXPECT_EQ(layout.minimumWindowSizes, (WorkspaceSizeTable{{A, {400, 220}}})) << "minimums stay as they were";
}

INSTANTIATE_TEST_SUITE_P(
    Table, ApplyDrop,
    ::testing::Values(
        // The tree keeps its shape; fitting sets the ratios.
        ApplyDropCase{"center exchanges two panes", {C, center}, A, "columns(0.5, C, rows(0.5, B, A))"},
        // B and C were the children of one split: it becomes a new columns split, C first. Every
        // pane is at its minimum now, so fitting sets the ratios from the minimums.
        ApplyDropCase{"left of the sibling", {B, left}, C, "columns(0.33, A, columns(0.5, C, B))"},
        ApplyDropCase{"right of another branch", {A, right}, C, "columns(0.67, columns(0.5, A, C), B)"},
        ApplyDropCase{"above", {C, top}, A, "rows(0.328, B, rows(0.5, A, C))"},
        ApplyDropCase{"below", {B, bottom}, A, "rows(0.672, rows(0.5, B, A), C)"},
        ApplyDropCase{"on itself nothing changes", {A, left}, A, "columns(0.5, A, rows(0.5, B, C))"},
        ApplyDropCase{"an unknown target changes nothing", {X, left}, A, "columns(0.5, A, rows(0.5, B, C))"},
        ApplyDropCase{"an unknown pane changes nothing", {A, left}, X, "columns(0.5, A, rows(0.5, B, C))"}));

TEST(ApplyDrop, WithoutARootNothingChanges)
{
    WorkspaceLayout layout{{0, 0, 300, 200}, std::nullopt, {}};
    layout.applyDrop({A, WorkspacePlacement::left}, B);
    EXPECT_EQ(layout, (WorkspaceLayout{{0, 0, 300, 200}, std::nullopt, {}}));
}

TEST(ApplyDrop, TheNewSplitGetsAboutHalfAfterFitting)
{
    WorkspaceLayout layout{{0, 0, 920, 576}, rows(0.5, pane(A), pane(B)), {}};
    layout.applyDrop({A, WorkspacePlacement::left}, B);
    // 900 × 508 of content: each pane 444 wide.
    EXPECT_EQ(describe(layout.root), "columns(0.5, B, A)");
    EXPECT_EQ(describe(std::vector<WorkspaceTile>{*layout.tile(B), *layout.tile(A)}),
              "B(10 10 444 508) A(466 10 444 508)");
    EXPECT_EQ(layout.frame, WorkspaceRect(0, 0, 920, 576));
}

} // namespace
} // namespace sorvan
