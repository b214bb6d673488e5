/*
 * Checks the ways a layout of two panes is resized after it is built. Dragging a divider changes
 * only the ratio and leaves the frame alone, while a learnt or raised minimum refits the tree and
 * can enlarge the frame. The layouts are assembled directly and not fitted, so a row can start
 * from a frame too narrow for its panes. The last tests move a rectangle into a container with
 * constrainOrigin, which works on the rectangle alone.
 */
#include "LayoutDescription.h"

#include "model/WorkspaceLayout.h"
#include "model/WorkspaceOriginConstraint.h"

#include <gtest/gtest.h>

#include <limits>

namespace sorvan {
namespace {

using namespace sorvan::testkit;

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

WorkspaceLayout twoPanes(WorkspaceRect frame, WorkspaceAxis axis)
{
    WorkspaceNode root = axis == WorkspaceAxis::columns ? columns(0.5, pane(A), pane(B)) : rows(0.5, pane(A), pane(B));
    // Both panes need a stored minimum here, because later updates raise existing entries and do
    // not create new ones.
    return {frame, std::move(root), {{A, {400, 220}}, {B, {400, 220}}}};
}

// The id is read from the tree, since the test tables do not spell it out. The root must be a
// split, or asSplit has nothing to point to.
QUuid rootSplit(const WorkspaceLayout& layout)
{
    return layout.root->asSplit()->id;
}

struct DragCase {
    const char* name;
    // In the narrow rows, 32 leaves 12 of content and, after the divider, 0 to share; 25 leaves 5
    // − 12 = −7.
    WorkspaceRect frame;
    WorkspaceAxis axis;
    // Only the coordinate along the axis matters. At x 610 the ratio is (610 − 10) / 1188 =
    // 0.5051; for rows at y 400 it is (742 − 400) / 720 = 0.475.
    WorkspacePoint point;
    // A point past a minimum stops at it: 400 / 1188 = 0.3367 at the near end and 788 / 1188 =
    // 0.6633 at the far end.
    std::string tree;
};

void PrintTo(const DragCase& c, std::ostream* os)
{
    *os << c.name;
}

class DragDivider : public ::testing::TestWithParam<DragCase> {};

TEST_P(DragDivider, SetsTheRatioWithinTheMinimums)
{
    const auto& c = GetParam();
    WorkspaceLayout layout = twoPanes(c.frame, c.axis);
    layout.dragDivider(rootSplit(layout), c.point);
    EXPECT_EQ(describe(layout.root), c.tree);
    EXPECT_EQ(layout.frame, c.frame) << "a drag never resizes the panel";
}

constexpr auto cols = WorkspaceAxis::columns;
constexpr auto rowsAxis = WorkspaceAxis::rows;

// Columns: content 1200 wide from x 10, 1188 to share. Rows: content 732 high up to y 742,
// 720 to share, measured from the top.
INSTANTIATE_TEST_SUITE_P(
    Table, DragDivider,
    ::testing::Values(DragCase{"follows the pointer", {0, 0, 1220, 420}, cols, {610, 100}, "columns(0.5051, A, B)"},
                      DragCase{"stops at the first minimum", {0, 0, 1220, 420}, cols, {100, 100}, "columns(0.3367, A, B)"},
                      DragCase{"stops before the second minimum", {0, 0, 1220, 420}, cols, {1200, 100},
                               "columns(0.6633, A, B)"},
                      DragCase{"measures rows from the top", {0, 0, 920, 800}, rowsAxis, {100, 400}, "rows(0.475, A, B)"},
                      DragCase{"stops rows at the first minimum", {0, 0, 920, 800}, rowsAxis, {100, 600},
                               "rows(0.3444, A, B)"},
                      // No room beside the divider: the ratio would divide by zero or a negative span.
                      DragCase{"a container of 12 pt is left alone", {0, 0, 32, 420}, cols, {15, 100}, "columns(0.5, A, B)"},
                      DragCase{"a narrower container is left alone", {0, 0, 25, 420}, cols, {15, 100}, "columns(0.5, A, B)"},
                      DragCase{"a point that is not a number is ignored", {0, 0, 1220, 420}, cols, {nan, 100},
                               "columns(0.5, A, B)"}));

TEST(DragDivider, AnUnknownSplitChangesNothing)
{
    WorkspaceLayout layout = twoPanes({0, 0, 1220, 420}, cols);
    const WorkspaceLayout before = layout;
    layout.dragDivider(X, {100, 100});
    EXPECT_EQ(layout, before);
}

// A refused shrink, as the live session reports it: asked for `requested`, ended at `actual`.
struct LearnCase {
    const char* name;
    QUuid pane;
    // Window sizes, without the header: a tile 352 high holds a window of 324.
    WorkspaceSize actual;
    WorkspaceSize requested;
    bool learnt;
    WorkspaceSize minimum; // A's stored minimum afterwards
};

void PrintTo(const LearnCase& c, std::ostream* os)
{
    *os << c.name;
}

class UpdateMinimumSize : public ::testing::TestWithParam<LearnCase> {};

TEST_P(UpdateMinimumSize, LearnsOnlyARefusalBeyondTheTolerance)
{
    const auto& c = GetParam();
    WorkspaceLayout layout = twoPanes({0, 0, 920, 420}, cols);
    // X has a minimum but no place in the tree, and B below has a place but no minimum. Both are
    // needed to learn, so their rows expect no change although 600 is far above the 300 requested.
    layout.minimumWindowSizes[X] = {400, 220}; // a pane that left the tree
    layout.minimumWindowSizes.erase(B);
    const WorkspaceLayout before = layout;
    EXPECT_EQ(layout.updateMinimumSize(c.pane, Actual{c.actual}, Requested{c.requested}), c.learnt);
    // A is checked in the rows for B and X too: a refusal by one pane must not touch another's
    // minimum.
    EXPECT_EQ(layout.minimumWindowSizes.at(A), c.minimum);
    // Comparing the whole layout also shows that B gained no entry and that the frame was not
    // refitted.
    if (!c.learnt) {
        EXPECT_EQ(layout, before);
    }
}

// 512.5 is 12.5 above the request, past the tolerance of 12, and is rounded up to 513; the height
// was met, so 220 stays. With 390 for 370 the refusal is clear, but 390 is below the stored 400,
// and a minimum is never lowered.
INSTANTIATE_TEST_SUITE_P(
    Table, UpdateMinimumSize,
    ::testing::Values(LearnCase{"512.5 for 500 learns 513", A, {512.5, 324}, {500, 324}, true, {513, 220}},
                      LearnCase{"12 pt above the request is tolerated", A, {512, 324}, {500, 324}, false, {400, 220}},
                      LearnCase{"heights are learnt alike", A, {444, 360.2}, {444, 324}, true, {400, 361}},
                      LearnCase{"a window below its stored minimum teaches nothing", A, {390, 324}, {370, 324}, false,
                                {400, 220}},
                      LearnCase{"a pane without a stored minimum", B, {600, 600}, {300, 300}, false, {400, 220}},
                      LearnCase{"a pane that is not in the tree", X, {600, 600}, {300, 300}, false, {400, 220}},
                      LearnCase{"an infinite size teaches nothing", A, {inf, nan}, {300, 300}, false, {400, 220}}));

TEST(UpdateMinimumSize, OnlyTheRefusingPaneGrowsAndThePanelWithIt)
{
    WorkspaceLayout layout = twoPanes({0, 0, 920, 420}, cols);
    // 470.4 is 26.4 more than requested, so A's minimum becomes 471. B keeps its 444, and the
    // frame grows to 471 + 12 + 444 + 20 = 947.
    ASSERT_TRUE(layout.updateMinimumSize(A, Actual{WorkspaceSize{470.4, 324}}, Requested{WorkspaceSize{444, 324}}));
    EXPECT_EQ(layout.minimumWindowSizes.at(A), (WorkspaceSize{471, 220}));
    EXPECT_EQ(describe(std::vector<WorkspaceTile>{*layout.tile(A), *layout.tile(B)}),
              "A(10 10 471 352) B(493 10 444 352)");
    EXPECT_EQ(layout.frame, WorkspaceRect(0, 0, 947, 420));
}

TEST(RaiseMinimumWindowSizes, RaisesStoredMinimumsOnlyAndFits)
{
    WorkspaceLayout layout = twoPanes({0, 0, 920, 420}, cols);
    layout.minimumWindowSizes.erase(B);
    // Width and height are raised separately: A takes the 500 but keeps its 220, as 200 is lower.
    // The frame becomes 500 + 12 + 444 + 20 = 976 wide.
    layout.raiseMinimumWindowSizes({{A, {500, 200}}, {B, {600, 600}}, {X, {900, 900}}});
    // Heights never decrease; B has no stored minimum, so it gets none.
    EXPECT_EQ(layout.minimumWindowSizes.at(A), (WorkspaceSize{500, 220}));
    EXPECT_FALSE(layout.minimumWindowSizes.contains(B));
    EXPECT_FALSE(layout.minimumWindowSizes.contains(X));
    EXPECT_EQ(describe(std::vector<WorkspaceTile>{*layout.tile(A), *layout.tile(B)}),
              "A(10 10 500 352) B(522 10 444 352)");
    EXPECT_EQ(layout.frame, WorkspaceRect(0, 0, 976, 420));
}

TEST(RaiseMinimumWindowSizes, FitsEvenWhenNothingRose)
{
    WorkspaceLayout layout{{0, 0, 500, 300}, pane(A), {{A, {400, 220}}}};
    // Neither entry raises anything: A's is lower than the stored one and B is not in the layout.
    // The frame is still fitted, from 500 × 300 to the panel minimum, with the top edge kept at
    // 300.
    layout.raiseMinimumWindowSizes({{A, {100, 100}}, {B, {nan, inf}}});
    EXPECT_EQ(layout.minimumWindowSizes.at(A), (WorkspaceSize{400, 220}));
    EXPECT_EQ(layout.frame, WorkspaceRect(0, -120, 920, 420));
}

struct ConstrainCase {
    const char* name;
    WorkspaceRect rect;
    bool fits;
    WorkspaceRect result;
};

void PrintTo(const ConstrainCase& c, std::ostream* os)
{
    *os << c.name;
}

class ConstrainOrigin : public ::testing::TestWithParam<ConstrainCase> {};

TEST_P(ConstrainOrigin, MovesTheRectangleIntoTheContainerWithoutResizing)
{
    const auto& c = GetParam();
    const WorkspaceRect container{0, 25, 1440, 875};
    // A copy, because constrainOrigin moves the rectangle it is given and the row is const.
    WorkspaceRect rect = c.rect;
    EXPECT_EQ(constrainOrigin(rect, container), c.fits);
    EXPECT_EQ(rect, c.result);
}

// The container reaches from 0 to 1440 and from 25 to 900, so the largest origin for 920 × 420 is
// (1440 − 920, 900 − 420) = (520, 480). A refused rectangle keeps its origin too, even where it
// sticks out.
INSTANTIATE_TEST_SUITE_P(
    Table, ConstrainOrigin,
    ::testing::Values(ConstrainCase{"inside stays", {100, 100, 920, 420}, true, {100, 100, 920, 420}},
                      ConstrainCase{"below and left", {-50, 0, 920, 420}, true, {0, 25, 920, 420}},
                      ConstrainCase{"above and right", {900, 700, 920, 420}, true, {520, 480, 920, 420}},
                      ConstrainCase{"exactly as wide lands on the left edge", {30, 100, 1440, 420}, true, {0, 100, 1440, 420}},
                      ConstrainCase{"wider is refused", {30, 100, 1441, 420}, false, {30, 100, 1441, 420}},
                      ConstrainCase{"taller is refused", {30, 100, 920, 876}, false, {30, 100, 920, 876}}));

TEST(ConstrainOrigin, ARectangleThatIsNotANumberIsRefusedUnchanged)
{
    WorkspaceRect rect{nan, 100, 920, 420};
    EXPECT_FALSE(constrainOrigin(rect, {0, 25, 1440, 875}));
    // Only y is compared: x is NaN, which does not equal itself, so comparing the whole rectangle
    // could fail even when nothing moved.
    EXPECT_EQ(rect.origin.y, 100);
}

} // namespace
} // namespace sorvan
