/*
 * Checks the small diagram of a screen and its slots in two tables. The first gives
 * workspaceEditorSlotArea a screen, a layout and an offered size, and compares the scaled picture
 * and the slot frames in it. The second asks workspaceEditorReadableHeight how high the diagram
 * must be for readable tiles, then feeds that height back into workspaceEditorSlotArea to see that
 * the slots really reach that size. Both use the same 3-point inset on each side of a tile.
 */
#include "editor/views/WorkspaceEditorSlotGeometry.h"

#include "model/WorkspaceLayoutTemplate.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>

namespace sorvan::views {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

struct SlotCase {
    const char* name;
    std::optional<WorkspaceRect> visibleFrame;
    std::optional<WorkspaceLayoutTemplate> layout; // none: a layout without a root
    WorkspaceSize available;
    std::optional<WorkspaceSize> picture;          // none: no slot area
    // Measured from the picture's top left corner, not the screen's origin, and after the inset: a
    // tile 150 wide starting at 150 becomes x 153, width 144.
    std::vector<WorkspaceRect> slots;              // in the layout's leaf order
};

// gtest finds this by argument type and prints the case's name on failure, instead of the raw
// bytes of the struct.
void PrintTo(const SlotCase& c, std::ostream* os)
{
    *os << c.name;
}

class SlotGeometry : public ::testing::TestWithParam<SlotCase> {};

TEST_P(SlotGeometry, ScalesTheScreenAndInsetsEachTile)
{
    const SlotCase& c = GetParam();
    std::optional<WorkspaceLayoutNodeDefinition> root;
    std::vector<QUuid> leaves;
    if (c.layout) {
        root = makeLayoutDefinition(*c.layout).root;
        // Taken from the very root handed to the function, so that the ids can be compared below.
        leaves = root->leafIDs();
    }

    const auto area = workspaceEditorSlotArea(c.visibleFrame, root, c.available);

    ASSERT_EQ(area.has_value(), c.picture.has_value());
    // Both are absent here, as the assertion above has made sure, and reading area further would
    // be undefined.
    if (!area)
        return;
    EXPECT_EQ(area->picture, *c.picture);
    // Must stop the test on a mismatch, since the loop indexes area->slots by the expected count.
    ASSERT_EQ(area->slots.size(), c.slots.size());
    for (std::size_t i = 0; i < c.slots.size(); ++i) {
        EXPECT_EQ(area->slots[i].id, leaves[i]) << "slot " << i;
        EXPECT_EQ(area->slots[i].frame, c.slots[i]) << "slot " << i;
    }
}

// The scale is the smaller of the two ratios: 1000 x 500 offered 500 x 500 gives 0.5, so a picture
// of 500 x 250. A tile loses 6 points each way but never falls below 1: 7 wide leaves 1, and the
// empty picture's tiles still measure 1 x 1.
INSTANTIATE_TEST_SUITE_P(
    EditorSlots, SlotGeometry,
    ::testing::Values(
        SlotCase{"NoScreen", std::nullopt, WorkspaceLayoutTemplate::twoColumns, {500, 500}, std::nullopt, {}},
        SlotCase{"ZeroWidthScreen", WorkspaceRect{0, 0, 0, 800}, WorkspaceLayoutTemplate::twoColumns, {500, 500},
                 std::nullopt, {}},
        SlotCase{"NaNHeightScreen", WorkspaceRect{0, 0, 1200, kNaN}, WorkspaceLayoutTemplate::twoColumns,
                 {500, 500}, std::nullopt, {}},
        SlotCase{"InfiniteWidthScreen", WorkspaceRect{0, 0, kInfinity, 800}, WorkspaceLayoutTemplate::twoColumns,
                 {500, 500}, std::nullopt, {}},
        SlotCase{"NoRootDrawsTheScreenAlone", WorkspaceRect{0, 0, 1000, 500}, std::nullopt, {500, 500},
                 WorkspaceSize{500, 250}, {}},
        // The first child of a rows split lies at the top of the screen, so at the top of the picture.
        SlotCase{"RowsAreFlipped", WorkspaceRect{0, 100, 1000, 500}, WorkspaceLayoutTemplate::twoRows, {500, 500},
                 WorkspaceSize{500, 250}, {{3, 3, 494, 119}, {3, 128, 494, 119}}},
        SlotCase{"ScreenAwayFromTheOrigin", WorkspaceRect{1440, -200, 1200, 600}, WorkspaceLayoutTemplate::twoColumns,
                 {300, 300}, WorkspaceSize{300, 150}, {{3, 3, 144, 144}, {153, 3, 144, 144}}},
        SlotCase{"SevenPointsDrawOne", WorkspaceRect{0, 0, 896, 896}, WorkspaceLayoutTemplate::twoColumns, {14, 14},
                 WorkspaceSize{14, 14}, {{3, 3, 1, 8}, {10, 3, 1, 8}}},
        SlotCase{"UnusableOfferDrawsNothingWide", WorkspaceRect{0, 0, 1000, 500}, WorkspaceLayoutTemplate::twoColumns,
                 {kNaN, 300}, WorkspaceSize{0, 0}, {{3, 3, 1, 1}, {3, 3, 1, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The height the diagram needs for tiles of a readable size, which the slots at that height
// then have, unless the width caps the picture first.
struct ReadableCase {
    const char* name;
    std::optional<WorkspaceRect> visibleFrame;
    std::optional<WorkspaceLayoutTemplate> layout;
    double width;
    double height;
    // True where the width, not the readable size, decides the height; the slots may then be
    // smaller than readable.
    bool widthCaps;
};

void PrintTo(const ReadableCase& c, std::ostream* os)
{
    *os << c.name;
}

class ReadableHeight : public ::testing::TestWithParam<ReadableCase> {};

TEST_P(ReadableHeight, GivesEverySlotTheReadableSizeAsFarAsTheWidthAllows)
{
    const ReadableCase& c = GetParam();
    const WorkspaceSize readable{100, 108};
    const std::optional<WorkspaceLayoutNodeDefinition> root =
        c.layout ? makeLayoutDefinition(*c.layout).root : std::nullopt;

    const double height = workspaceEditorReadableHeight(c.visibleFrame, root, c.width, readable);

    // Fractions go up: two columns need 0.1325 of 1000, which is 132.5, so 133. At 132 a column
    // would be 105.6 wide and its tile 99.6, short of 100.
    EXPECT_EQ(height, c.height);
    // Zero is the answer for a missing or unusable screen, layout or width, and leaves no slots to
    // measure.
    if (height == 0)
        return;
    const auto area = workspaceEditorSlotArea(c.visibleFrame, root, {c.width, height});
    ASSERT_TRUE(area);
    // Within one point of the width counts as capped: 125 high makes the 1600 x 1000 screen 200
    // wide, the full width, while 133 high makes it about 213 of 700.
    EXPECT_EQ(area->picture.width >= c.width - 1, c.widthCaps);
    for (const WorkspaceEditorSlotPlacement& slot : area->slots) {
        if (!c.widthCaps) {
            EXPECT_GE(slot.frame.width(), readable.width);
            EXPECT_GE(slot.frame.height(), readable.height);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    EditorSlots, ReadableHeight,
    ::testing::Values(
        // Columns 800 wide need 106 / 800 of the screen; its 1000 high need 114 / 1000.
        ReadableCase{"TwoColumns", WorkspaceRect{0, 0, 1600, 1000}, WorkspaceLayoutTemplate::twoColumns, 700, 133, false},
        ReadableCase{"ThreeColumnsNeedMore", WorkspaceRect{0, 0, 1600, 1000}, WorkspaceLayoutTemplate::threeColumns,
                     700, 199, false},
        ReadableCase{"ANarrowCanvasCapsIt", WorkspaceRect{0, 0, 1600, 1000}, WorkspaceLayoutTemplate::threeColumns,
                     200, 125, true},
        ReadableCase{"NoScreen", std::nullopt, WorkspaceLayoutTemplate::twoColumns, 700, 0, false},
        ReadableCase{"NoLayout", WorkspaceRect{0, 0, 1600, 1000}, std::nullopt, 700, 0, false},
        ReadableCase{"NaNWidth", WorkspaceRect{0, 0, 1600, 1000}, WorkspaceLayoutTemplate::twoColumns, kNaN, 0, false},
        ReadableCase{"InfiniteScreen", WorkspaceRect{0, 0, kInfinity, 1000}, WorkspaceLayoutTemplate::twoColumns, 700,
                     0, false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::views
