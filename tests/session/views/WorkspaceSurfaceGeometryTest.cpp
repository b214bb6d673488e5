/*
 * Checks the numbers of the workspace surface's layout, hit testing, cursors, control placement
 * and painting without opening a window: the functions take plain sizes, points and rectangles,
 * with y growing upwards. The geometry tests feed a two-pane layout or a table of sizes to
 * functions that return rectangles or drags, and the paint tests do the same for holes, previews,
 * divider marks and grip dots. Each table row holds inputs, plus the expected result where it
 * varies, and its name serves as test name and failure text. The first test pins the positions
 * that the press and cursor expectations are worked out from, so read its failure first.
 */
#include "model/WorkspaceNode.h"
#include "session/views/WorkspaceSurfaceGeometry.h"
#include "session/views/WorkspaceSurfacePaintGeometry.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>

namespace sorvan {
namespace {

namespace Geometry = WorkspaceSurfaceGeometry;
namespace Paint = WorkspaceSurfacePaintGeometry;

// Fixed, distinct identifiers: a drag that names the wrong pane, or the split instead of a pane,
// fails the comparison.
const QUuid split{QStringLiteral("00000000-0000-0000-0000-0000000000a0")};
const QUuid left{QStringLiteral("00000000-0000-0000-0000-0000000000a1")};
const QUuid right{QStringLiteral("00000000-0000-0000-0000-0000000000a2")};

// A surface of 1000 × 600 with two panes side by side: tiles (10, 10, 484, 532) and
// (506, 10, 484, 532), the divider (494, 10, 12, 532) between them, headers from y 514 to
// 542, the title strip from y 552.
WorkspaceLayout twoColumns()
{
    WorkspaceLayout layout;
    layout.frame = {0, 0, 1000, 600};
    // Margins of 10 leave a content width of 980; the divider takes 12, and half of the remaining
    // 968 gives each pane 484, so the right tile starts at 10 + 484 + 12 = 506.
    layout.root = WorkspaceNode::split(split, WorkspaceAxis::columns, 0.5, WorkspaceNode::pane(left),
                                       WorkspaceNode::pane(right));
    return layout;
}

TEST(SurfaceGeometry, TheTwoColumnLayoutIsWhereTheTablesExpectIt)
{
    const Geometry::Arrangement arrangement = Geometry::arrange(twoColumns());
    ASSERT_EQ(arrangement.tiles.size(), 2U);
    EXPECT_EQ(arrangement.tiles[0].frame, WorkspaceRect(10, 10, 484, 532));
    EXPECT_EQ(arrangement.tiles[1].frame, WorkspaceRect(506, 10, 484, 532));
    ASSERT_EQ(arrangement.dividers.size(), 1U);
    EXPECT_EQ(arrangement.dividers[0].frame, WorkspaceRect(494, 10, 12, 532));
    // The header is the top 28 points of the tile: y 10 + 532 - 28 = 514.
    EXPECT_EQ(Geometry::header(arrangement.tiles[0].frame), WorkspaceRect(10, 514, 484, 28));
    // A tile 20 high is lower than the header's 28, so the body's height stops at 0 instead of
    // becoming -8.
    EXPECT_EQ(Geometry::body(WorkspaceRect(0, 0, 50, 20)), WorkspaceRect(0, 0, 50, 0));
    // A default layout has no root, and arranging it gives an empty list, not a failure.
    EXPECT_TRUE(Geometry::arrange(WorkspaceLayout{}).tiles.empty());
}

struct PressCase {
    const char* name;
    WorkspacePoint point;
    // Empty when a press at this point must start no drag.
    std::optional<WorkspaceDrag> expected;
};

// GoogleTest finds this overload by argument lookup, so it has to stay in the namespace of the
// struct; without it a failure would print the case's raw bytes.
void PrintTo(const PressCase& c, std::ostream* os)
{
    *os << c.name;
}

class PressClassification : public ::testing::TestWithParam<PressCase> {};

TEST_P(PressClassification, StartsTheDragOfWhatLiesUnderThePoint)
{
    const PressCase& c = GetParam();
    // The surface's height is passed apart from the layout and must match the frame's 600 here,
    // because the title strip is measured down from the top: 600 - 48 = 552.
    EXPECT_EQ(Geometry::pressedDrag(twoColumns(), 600, c.point), c.expected);
}

// Lower and left edges count as inside: y 514 is still header, y 552 still title strip and x 494
// already divider, while half a point below a header or the strip starts nothing. The divider runs
// through the header band too, so (500, 530) drags it and no pane. A header drags up to its menu
// end at x 980, although no cursor rectangle covers that part.
INSTANTIATE_TEST_SUITE_P(
    SurfaceGeometry, PressClassification,
    ::testing::Values(PressCase{"DividerWhereItCrossesTheHeaders", {500, 530}, WorkspaceDrag::divider(split)},
                      PressCase{"DividerInTheBodies", {494, 100}, WorkspaceDrag::divider(split)},
                      PressCase{"LeftHeader", {100, 530}, WorkspaceDrag::pane(left)},
                      PressCase{"HeaderBottomEdge", {100, 514}, WorkspaceDrag::pane(left)},
                      PressCase{"RightHeaderAtItsMenuEnd", {980, 541}, WorkspaceDrag::pane(right)},
                      PressCase{"TitleStrip", {500, 580}, WorkspaceDrag::move()},
                      PressCase{"TitleStripBottomEdge", {500, 552}, WorkspaceDrag::move()},
                      PressCase{"MarginBelowTheTitleStrip", {500, 551.5}, std::nullopt},
                      PressCase{"Body", {100, 300}, std::nullopt},
                      PressCase{"JustBelowAHeader", {100, 513.5}, std::nullopt},
                      PressCase{"BottomMargin", {300, 5}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// The title strip depends on the surface's height alone, so it still moves an empty workspace; the
// header and divider lookups must cope with the missing root and find nothing.
TEST(SurfaceGeometry, WithoutARootOnlyTheTitleStripStartsADrag)
{
    WorkspaceLayout empty;
    empty.frame = {0, 0, 1000, 600};
    EXPECT_EQ(Geometry::pressedDrag(empty, 600, {500, 580}), WorkspaceDrag::move());
    EXPECT_EQ(Geometry::pressedDrag(empty, 600, {100, 530}), std::nullopt);
    EXPECT_FALSE(Geometry::inHeader(empty, {100, 530}));
    EXPECT_EQ(Geometry::dividerAt(empty, {500, 300}), std::nullopt);
}

TEST(SurfaceGeometry, CursorRectanglesCoverTheTitleStripHeadersAndDividers)
{
    using Geometry::Cursor;
    const std::vector<Geometry::CursorRect> rects = Geometry::cursorRects(twoColumns(), {1000, 600});
    // The order is part of the expectation: title strip, headers, then dividers. Each header
    // rectangle stops 32 points short of its tile's right edge, 484 - 32 = 452, which leaves the
    // menu button's end with no cursor of its own.
    const std::vector<Geometry::CursorRect> expected{
        {{84, 552, 755, 48}, Cursor::openHand},
        {{10, 514, 452, 28}, Cursor::openHand},
        {{506, 514, 452, 28}, Cursor::openHand},
        {{494, 10, 12, 532}, Cursor::resizeLeftRight},
    };
    EXPECT_EQ(rects, expected);
    // The right header's rectangle ends at 506 + 452 = 958, so x 980 lies in none of the four.
    EXPECT_EQ(Geometry::cursorAt(rects, {980, 530}), std::nullopt) << "the header's menu end";
    EXPECT_EQ(Geometry::cursorAt(rects, {500, 530}), Cursor::resizeLeftRight);

    WorkspaceLayout rows = twoColumns();
    // Only the axis changes; the divider's rectangle is still the last one, which is why back()
    // reaches it.
    rows.root = WorkspaceNode::split(split, WorkspaceAxis::rows, 0.5, WorkspaceNode::pane(left),
                                     WorkspaceNode::pane(right));
    EXPECT_EQ(Geometry::cursorRects(rows, {1000, 600}).back().cursor, Cursor::resizeUpDown);

    WorkspaceLayout narrow;
    narrow.frame = {0, 0, 200, 300};
    // The strip's rectangle is 245 points narrower than the surface (1000 - 245 = 755), so a width
    // of 200 would give -45; it is held at 0 and the rectangle is still listed. With no root there
    // are no headers or dividers beside it.
    const std::vector<Geometry::CursorRect> titleOnly = Geometry::cursorRects(narrow, {200, 300});
    ASSERT_EQ(titleOnly.size(), 1U);
    EXPECT_EQ(titleOnly[0].rect, WorkspaceRect(84, 252, 0, 48));
}

struct ControlCase {
    const char* name;
    double width;
    // The three fitting values are the widths the add button, the empty button and the title ask
    // for; the frames may be wider or narrower than that.
    double addFitting;
    double emptyFitting;
    double titleFitting;
    bool statusShown;
    // In order: title, add button, menu button, empty button, status line. Rows are written
    // positionally, so reordering the fields of the result would silently change what they check.
    Geometry::ControlFrames expected;
};

void PrintTo(const ControlCase& c, std::ostream* os)
{
    *os << c.name;
}

// This fixture has the same name as the result type, so the type has to be written as
// Geometry::ControlFrames throughout.
class ControlFrames : public ::testing::TestWithParam<ControlCase> {};

// The add button is at least 106 wide and ends 40 points before the right edge; the empty button
// is at least 144 wide and centred. The title gets what lies between x 94 and 12 points before the
// add button, at most 220: at width 300 the add button starts at 300 - 40 - 106 = 154, which
// leaves 154 - 12 - 94 = 48. With a status shown at width 500, the status claims 200 points ending
// at 342, so the title shrinks to 142 - 12 - 94 = 36. Once the title has no width, the status
// starts at 94 itself, without the gap.
TEST_P(ControlFrames, FollowTheSurfaceWidthWithTheirMinimums)
{
    const ControlCase& c = GetParam();
    WorkspaceLayout layout;
    layout.frame = {0, 0, c.width, 600};
    EXPECT_EQ(Geometry::controlFrames(layout, {c.width, 600}, c.addFitting, c.emptyFitting, c.titleFitting,
                                      c.statusShown),
              c.expected);
}

// The empty button's y: the content rectangle's middle (10 + 532 / 2 = 276) less 82. The status
// line lies in the title strip (y 568 to 586 of 600) between the title and the add button, 12
// points from each.
INSTANTIATE_TEST_SUITE_P(
    SurfaceGeometry, ControlFrames,
    ::testing::Values(
        ControlCase{"Wide", 1000, 60, 100, 300, false,
                    {{94, 566, 220, 22}, {854, 560, 106, 30}, {964, 561, 26, 28}, {428, 194, 144, 36}, {326, 568, 516, 18}}},
        ControlCase{"WideButtons", 1000, 150, 200, 300, false,
                    {{94, 566, 220, 22}, {810, 560, 150, 30}, {964, 561, 26, 28}, {400, 194, 200, 36}, {326, 568, 472, 18}}},
        ControlCase{"NarrowTitle", 300, 60, 100, 300, false,
                    {{94, 566, 48, 22}, {154, 560, 106, 30}, {264, 561, 26, 28}, {78, 194, 144, 36}, {154, 568, 0, 18}}},
        ControlCase{"NoRoomForTheTitle", 200, 60, 100, 300, false,
                    {{94, 566, 0, 22}, {54, 560, 106, 30}, {164, 561, 26, 28}, {28, 194, 144, 36}, {94, 568, 0, 18}}},
        // A status that shows: the title keeps only its text's width, and less when the
        // status would have fewer than 200 points.
        ControlCase{"StatusBesideAShortTitle", 1000, 60, 100, 80, true,
                    {{94, 566, 80, 22}, {854, 560, 106, 30}, {964, 561, 26, 28}, {428, 194, 144, 36}, {186, 568, 656, 18}}},
        ControlCase{"StatusBesideALongTitle", 1000, 60, 100, 300, true,
                    {{94, 566, 220, 22}, {854, 560, 106, 30}, {964, 561, 26, 28}, {428, 194, 144, 36}, {326, 568, 516, 18}}},
        ControlCase{"StatusShortensTheTitle", 500, 60, 100, 300, true,
                    {{94, 566, 36, 22}, {354, 560, 106, 30}, {464, 561, 26, 28}, {178, 194, 144, 36}, {142, 568, 200, 18}}},
        ControlCase{"StatusTakesTheTitlesPlace", 420, 60, 100, 300, true,
                    {{94, 566, 0, 22}, {274, 560, 106, 30}, {384, 561, 26, 28}, {138, 194, 144, 36}, {94, 568, 168, 18}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct PaneControlCase {
    const char* name;
    WorkspaceRect tile;
    double addFitting;
    // In order: header label, menu button, add button.
    Geometry::PaneControlFrames expected;
};

void PrintTo(const PaneControlCase& c, std::ostream* os)
{
    *os << c.name;
}

class PaneControlFrames : public ::testing::TestWithParam<PaneControlCase> {};

// The label is 80 points narrower than the tile but at least 1 wide, so a 50 point tile gives 1
// and not -30. The add button is limited to the tile's width less 32, and then raised to 80, in
// that order of precedence: a 150 point tile gives 118, a 50 point tile gives 80 and not 18. Still
// centred on the middle x 35, that last button starts at 35 - 40 = -5, outside the tile.
TEST_P(PaneControlFrames, KeepTheirMinimumsInNarrowPanes)
{
    const PaneControlCase& c = GetParam();
    EXPECT_EQ(Geometry::paneControlFrames(c.tile, c.addFitting), c.expected);
}

// Body of (10, 10, 484, 532): (10, 10, 484, 504), its middle (252, 262).
INSTANTIATE_TEST_SUITE_P(
    SurfaceGeometry, PaneControlFrames,
    ::testing::Values(
        PaneControlCase{"AddButtonAtLeast126", {10, 10, 484, 532}, 60,
                        {{54, 520, 404, 16}, {464, 515, 26, 26}, {189, 247, 126, 30}}},
        PaneControlCase{"AddButtonAsWideAsItsTitle", {10, 10, 484, 532}, 200,
                        {{54, 520, 404, 16}, {464, 515, 26, 26}, {152, 247, 200, 30}}},
        PaneControlCase{"AddButtonNoWiderThanTheBodyLess32", {10, 10, 150, 532}, 200,
                        {{54, 520, 70, 16}, {130, 515, 26, 26}, {26, 247, 118, 30}}},
        PaneControlCase{"AddButtonNeverBelow80", {10, 10, 50, 532}, 200,
                        {{54, 520, 1, 16}, {30, 515, 26, 26}, {-5, 247, 80, 30}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct HoleCase {
    const char* name;
    WorkspaceRect nativeFrame;
    // Empty when nothing remains to be cut out after the one point inset.
    std::optional<WorkspaceRect> expected;
};

void PrintTo(const HoleCase& c, std::ostream* os)
{
    *os << c.name;
}

class Hole : public ::testing::TestWithParam<HoleCase> {};

// The native frame is first cut to the area, then shrunk by one point on each side: (50, 40, 100,
// 100) overlaps in (50, 40, 50, 60) and leaves (51, 41, 48, 58). An overlap of exactly two points
// leaves zero and counts as no hole, whereas 2.5 points leave a hole 0.5 wide.
TEST_P(Hole, IsTheOverlapOnePointIn)
{
    const HoleCase& c = GetParam();
    EXPECT_EQ(Paint::hole({0, 0, 100, 100}, c.nativeFrame), c.expected);
}

// NaN makes every ordered comparison false, so a test such as width <= 0 would let it through; the
// tables below pass it in to cover that.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

INSTANTIATE_TEST_SUITE_P(
    SurfacePaint, Hole,
    ::testing::Values(HoleCase{"Overlap", {50, 40, 100, 100}, WorkspaceRect(51, 41, 48, 58)},
                      HoleCase{"WholeArea", {-10, -10, 200, 200}, WorkspaceRect(1, 1, 98, 98)},
                      HoleCase{"TwoPointsWide", {98, 0, 10, 100}, std::nullopt},
                      HoleCase{"TwoAndAHalfPointsWide", {97.5, 0, 10, 100}, WorkspaceRect(98.5, 1, 0.5, 98)},
                      HoleCase{"TwoPointsHigh", {0, -8, 100, 10}, std::nullopt},
                      HoleCase{"Apart", {200, 0, 10, 10}, std::nullopt},
                      HoleCase{"NaN", {nan, 0, 10, 10}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// No root is set: the preview placement gets its expected results from the frame sizes alone.
WorkspaceLayout sized(double width, double height)
{
    WorkspaceLayout layout;
    layout.frame = {0, 0, width, height};
    return layout;
}

TEST(SurfacePaint, APreviewTwiceTheSizeIsDrawnAtHalfScaleCentred)
{
    // Current content (10, 10, 980, 532); the preview's (10, 10, 1960, 1064).
    const auto placement = Paint::PreviewPlacement::make(sized(1000, 600), sized(1980, 1132));
    ASSERT_TRUE(placement);
    EXPECT_DOUBLE_EQ(placement->scale(), 0.5);
    EXPECT_EQ(placement->place({10, 10, 1960, 1064}), WorkspaceRect(10, 10, 980, 532));
    // Offsets are scaled from the content's corner, not from the surface's: x = 10 + (990 - 10) ×
    // 0.5 = 500.
    EXPECT_EQ(placement->place({990, 10, 980, 1064}), WorkspaceRect(500, 10, 490, 532));

    // A wider preview is fitted by its width and centred vertically.
    const auto wide = Paint::PreviewPlacement::make(sized(1000, 600), sized(1980, 600));
    ASSERT_TRUE(wide);
    // The width ratio 980 / 1960 = 0.5 is smaller than the height ratio 532 / 532 = 1 and wins.
    // The scaled height is 266, so half of the spare 266 moves y to 10 + 133 = 143.
    EXPECT_EQ(wide->place({10, 10, 1960, 532}), WorkspaceRect(10, 143, 980, 266));
}

struct DegeneratePreviewCase {
    const char* name;
    WorkspaceSize current;
    WorkspaceSize preview;
};

void PrintTo(const DegeneratePreviewCase& c, std::ostream* os)
{
    *os << c.name;
}

class DegeneratePreview : public ::testing::TestWithParam<DegeneratePreviewCase> {};

// No placement at all is expected, so callers have to test the result before they place a tile.
TEST_P(DegeneratePreview, PlacesNoTile)
{
    const DegeneratePreviewCase& c = GetParam();
    EXPECT_FALSE(Paint::PreviewPlacement::make(sized(c.current.width, c.current.height),
                                               sized(c.preview.width, c.preview.height)));
}

// The content is the size less 20 in width and 68 in height, so 20 and 68 are the largest values
// that leave nothing; 10 would even turn negative. An empty current surface is refused like an
// empty preview, and so are sizes that are not finite.
INSTANTIATE_TEST_SUITE_P(SurfacePaint, DegeneratePreview,
                         ::testing::Values(DegeneratePreviewCase{"PreviewTwentyWide", {1000, 600}, {20, 600}},
                                           DegeneratePreviewCase{"PreviewTenWide", {1000, 600}, {10, 600}},
                                           DegeneratePreviewCase{"PreviewSixtyEightHigh", {1000, 600}, {1000, 68}},
                                           DegeneratePreviewCase{"PreviewWithoutSize", {1000, 600}, {0, 0}},
                                           DegeneratePreviewCase{"CurrentWithoutContent", {20, 68}, {1000, 600}},
                                           DegeneratePreviewCase{"PreviewNaN", {1000, 600}, {nan, 600}},
                                           DegeneratePreviewCase{"PreviewInfinite",
                                                                 {1000, 600},
                                                                 {std::numeric_limits<double>::infinity(), 600}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The line is 2 points thick and the handle 4 by 40, both centred across the bar; the long side
// follows the axis.
TEST(SurfacePaint, DividerLinesAndHandlesFollowTheAxis)
{
    // Middle x is 494 + 6 = 500, giving the line x 499 and the handle x 498; the handle's y is 10
    // + 266 - 20 = 256.
    WorkspaceDivider columns{split, WorkspaceAxis::columns, {494, 10, 12, 532}, {}, 0, 0};
    EXPECT_EQ(Paint::dividerMarks(columns),
              (Paint::DividerMarks{{499, 10, 2, 532}, {498, 256, 4, 40}}));
    WorkspaceDivider rows{split, WorkspaceAxis::rows, {10, 270, 980, 12}, {}, 0, 0};
    EXPECT_EQ(Paint::dividerMarks(rows), (Paint::DividerMarks{{10, 275, 980, 2}, {480, 274, 40, 4}}));
    WorkspaceDivider shortBar{split, WorkspaceAxis::columns, {494, 10, 12, 30}, {}, 0, 0};
    EXPECT_EQ(Paint::dividerMarks(shortBar).handle, WorkspaceRect(498, 5, 4, 30));
}

// The 2 point dots touch the edges of the given rectangle: the second column is at 100 + 12 - 2 =
// 110 and the rows are (14 - 2) / 2 = 6 apart. The list runs up the left column first, then the
// right one.
TEST(SurfacePaint, GripIsTwoColumnsOfThreeDots)
{
    const auto dots = Paint::gripDots({100, 200, 12, 14});
    const std::array<WorkspaceRect, 6> expected{WorkspaceRect(100, 200, 2, 2), WorkspaceRect(100, 206, 2, 2),
                                                WorkspaceRect(100, 212, 2, 2), WorkspaceRect(110, 200, 2, 2),
                                                WorkspaceRect(110, 206, 2, 2), WorkspaceRect(110, 212, 2, 2)};
    EXPECT_EQ(dots, expected);
}

} // namespace
} // namespace sorvan
