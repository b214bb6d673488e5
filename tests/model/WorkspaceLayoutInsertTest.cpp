/*
 * Checks how a layout grows when a pane is inserted, and which side a new window should go to.
 * insertPane changes the tree, stores a minimum for the new pane and fits the frame in one call,
 * so the table compares tree, frame and tiles right after it. Two further tests cover what must
 * stay untouched: a layout that already holds the pane, and the original of an edited copy.
 * preferredPlacement is then tested by the frames that the right and the bottom placement would
 * lead to.
 */
#include "LayoutDescription.h"

#include "model/WorkspaceLayout.h"

#include <gtest/gtest.h>

#include <functional>

namespace sorvan {
namespace {

using namespace sorvan::testkit;

// The frame is smaller than the panel minimum, so the first insertion has to enlarge it: the top
// edge at 300 stays and y becomes 300 − 420 = −120.
WorkspaceLayout emptyLayout()
{
    return {{100, 100, 300, 200}, std::nullopt, {}};
}

// Built through insertions, as the live session builds its layouts.
WorkspaceLayout layoutOf(std::initializer_list<QUuid> panes)
{
    WorkspaceLayout layout{{0, 0, 920, 420}, std::nullopt, {}};
    // Without a target the new pane goes beside the last one, so three panes nest to the right: A,
    // then a split of B and C. The frame may grow on the way; with three panes it is 1288 wide.
    for (const QUuid& id : panes)
        layout.insertPane(id, std::nullopt, WorkspacePlacement::right);
    return layout;
}

struct InsertCase {
    const char* name;
    std::function<WorkspaceLayout()> layout;
    QUuid pane;
    // An empty value means beside the last pane. An id that is not in the tree is different: the
    // new pane then replaces the whole tree.
    std::optional<QUuid> target;
    WorkspacePlacement placement;
    std::string tree;
    WorkspaceRect frame;
    std::string tiles;
};

void PrintTo(const InsertCase& c, std::ostream* os)
{
    *os << c.name;
}

class InsertPane : public ::testing::TestWithParam<InsertCase> {};

TEST_P(InsertPane, BuildsTheTreeAndFitsTheFrame)
{
    const auto& c = GetParam();
    WorkspaceLayout layout = c.layout();
    // Nothing is fitted by hand afterwards; the frame checked below is the work of this call.
    layout.insertPane(c.pane, c.target, c.placement);
    EXPECT_EQ(describe(layout.root), c.tree);
    EXPECT_EQ(layout.frame, c.frame);
    std::vector<WorkspaceTile> tiles;
    std::vector<WorkspaceDivider> dividers;
    layout.tileLayout(*layout.root, layout.contentRect(), tiles, dividers);
    EXPECT_EQ(describe(tiles), c.tiles);
    // The stored minimum is that of the window: 220 plus the 28 pt header gives the default tile
    // height of 248. at() throws if the insertion stored nothing.
    EXPECT_EQ(layout.minimumWindowSizes.at(c.pane), (WorkspaceSize{400, 220}));
}

constexpr auto left = WorkspacePlacement::left;
constexpr auto right = WorkspacePlacement::right;
constexpr auto top = WorkspacePlacement::top;
constexpr auto bottom = WorkspacePlacement::bottom;
constexpr auto center = WorkspacePlacement::center;

// With a third pane, B and C need 400 + 12 + 400 = 812 beside A's 444, so the ratio is 444 / 1256
// = 0.3535 and the frame 444 + 12 + 812 + 20 = 1288 wide. Stacked panes need 508 + 68 = 576 of
// height, which moves y to 420 − 576 = −156.
INSTANTIATE_TEST_SUITE_P(
    Table, InsertPane,
    ::testing::Values(
        // The top edge (y 300) stays.
        InsertCase{"into an empty layout", emptyLayout, A, std::nullopt, right, "A", {100, -120, 920, 420},
                   "A(10 10 900 352)"},
        InsertCase{"right of the only pane", [] { return layoutOf({A}); }, B, A, right, "columns(0.5, A, B)",
                   {0, 0, 920, 420}, "A(10 10 444 352) B(466 10 444 352)"},
        InsertCase{"left puts the new pane first", [] { return layoutOf({A}); }, B, A, left, "columns(0.5, B, A)",
                   {0, 0, 920, 420}, "B(10 10 444 352) A(466 10 444 352)"},
        // Two default minimums stacked need 248 + 12 + 248: the panel grows downward.
        InsertCase{"top puts the new pane above", [] { return layoutOf({A}); }, B, A, top, "rows(0.5, B, A)",
                   {0, -156, 920, 576}, "B(10 270 900 248) A(10 10 900 248)"},
        InsertCase{"center counts as bottom", [] { return layoutOf({A}); }, B, A, center, "rows(0.5, A, B)",
                   {0, -156, 920, 576}, "A(10 270 900 248) B(10 10 900 248)"},
        InsertCase{"bottom", [] { return layoutOf({A}); }, B, A, bottom, "rows(0.5, A, B)", {0, -156, 920, 576},
                   "A(10 270 900 248) B(10 10 900 248)"},
        // A keeps its 444; B and C share B's place, each at its minimum of 400.
        InsertCase{"beside the last pane when no target is given", [] { return layoutOf({A, B}); }, C, std::nullopt,
                   right, "columns(0.3535, A, columns(0.5, B, C))", {0, 0, 1288, 420},
                   "A(10 10 444 352) B(466 10 400 352) C(878 10 400 352)"},
        InsertCase{"below one of two keeps the other's width", [] { return layoutOf({A, B}); }, C, B, bottom,
                   "columns(0.5, A, rows(0.5, B, C))", {0, -156, 920, 576},
                   "A(10 10 444 508) B(466 270 444 248) C(466 10 444 248)"},
        InsertCase{"beside an unknown pane leaves the new pane alone", [] { return layoutOf({A, B}); }, C, X, left, "C",
                   {0, 0, 920, 420}, "C(10 10 900 352)"}));

TEST(InsertPane, APaneAlreadyPresentChangesNothingNotEvenItsMinimum)
{
    WorkspaceLayout layout = layoutOf({A, B});
    layout.minimumWindowSizes[B] = {500, 300};
    // B is 444 wide, below its new minimum of 500. Fitting now settles the layout first, so the
    // comparison below shows only what the insertion does. A new pane would have been given 400 ×
    // 220, so the 500 × 300 must survive.
    layout.fitToMinimumSizes({});
    const WorkspaceLayout before = layout;
    layout.insertPane(B, A, WorkspacePlacement::left);
    EXPECT_EQ(layout, before);
}

TEST(InsertPane, EditsNeverChangeACopy)
{
    const WorkspaceLayout original = layoutOf({A, B, C});
    const std::string tree = describe(original.root);
    // Tree and tiles are recorded before the edits; read from the original only afterwards, they
    // would match even if it had changed.
    const std::vector<WorkspaceTile> tiles{*original.tile(A), *original.tile(B), *original.tile(C)};
    WorkspaceLayout copy = original;
    copy.insertPane(D, B, WorkspacePlacement::top);
    // The root is still a split after the insertion, so asSplit can be dereferenced here.
    copy.dragDivider(copy.root->asSplit()->id, {300, 100});
    copy.applyDrop({A, WorkspacePlacement::center}, C);
    // The copy shares the original's nodes until it edits them; the original must not notice.
    EXPECT_NE(describe(copy.root), tree);
    EXPECT_EQ(describe(original.root), tree);
    EXPECT_EQ(describe(std::vector<WorkspaceTile>{*original.tile(A), *original.tile(B), *original.tile(C)}), describe(tiles));
}

struct PlacementCase {
    const char* name;
    std::function<WorkspaceLayout()> layout;
    // The window without its header: one 500 high needs a tile of 528.
    WorkspaceSize windowSize;
    std::optional<QUuid> target;
    // The area the enlarged panel should fit into. Overflowing it costs more than any growth, so
    // it can reverse the choice that growth alone would give.
    WorkspaceRect within;
    WorkspacePlacement expected;
};

void PrintTo(const PlacementCase& c, std::ostream* os)
{
    *os << c.name;
}

class PreferredPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PreferredPlacement, PicksTheCheaperSide)
{
    const auto& c = GetParam();
    EXPECT_EQ(c.layout().preferredPlacement(c.windowSize, c.target, c.within), c.expected);
}

// Far larger than the trial panels in the table, whose widest is 1332, so growth alone decides in
// the rows that use it.
const WorkspaceRect largeArea{0, 0, 5000, 5000};

// Growth is the added frame area. For the 900 wide window, right gives 1332 × 420 − 920 × 420 =
// 173040 and bottom 920 × 576 − 920 × 420 = 143520, so bottom is cheaper.
INSTANTIATE_TEST_SUITE_P(
    Table, PreferredPlacement,
    ::testing::Values(
        // Both trials give the new pane alone: equal costs.
        PlacementCase{"a tie in an empty layout is right", emptyLayout, {900, 200}, std::nullopt, largeArea, right},
        PlacementCase{"a tie beside an unknown pane is right", [] { return layoutOf({A}); }, {900, 200}, X, largeArea,
                      right},
        // Right: 1332 × 420 (growth 173040); bottom: 920 × 576 (growth 143520).
        PlacementCase{"a wide window goes below", [] { return layoutOf({A}); }, {900, 200}, A, largeArea, bottom},
        // Right: 920 × 596; bottom: 920 × 856.
        PlacementCase{"a tall window goes right", [] { return layoutOf({A}); }, {400, 500}, A, largeArea, right},
        // Right: 1032 × 420 (growth 47040); bottom: 920 × 576.
        PlacementCase{"a window that widens the panel a little goes right", [] { return layoutOf({A}); }, {600, 220}, A,
                      largeArea, right},
        // The same, but 1032 overflows an area 1000 wide: overflow outweighs any growth.
        PlacementCase{"overflowing the area outweighs growth", [] { return layoutOf({A}); }, {600, 220}, A,
                      {0, 0, 1000, 2000}, bottom}));

} // namespace
} // namespace sorvan
