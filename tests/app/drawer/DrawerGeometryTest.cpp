/*
 * Checks the arithmetic of the drawer's placement, slide, animation times and preview layout by
 * calling plain functions, with no window or event loop. Screen rectangles have y growing upwards.
 * In a DrawerTransitionLayout, panelFrame and previewPlace are on the screen, while listFrame and
 * previewFrame count from the panel's lower left corner, so a comparison between the two kinds
 * must first take off the panel's origin. The layout tests share one open drawer, computed by
 * drawerFrame itself, so a mistake there shows up in them too.
 */
#include "app/drawer/DrawerGeometry.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <sstream>
#include <string>

namespace sorvan {
namespace {

// Rectangles are compared as text. A stream's default six significant digits hide tiny rounding
// errors, and a failed case prints both rectangles in readable form.
std::string text(const WorkspaceRect& r)
{
    std::ostringstream out;
    out << "(" << r.minX() << ", " << r.minY() << ", " << r.width() << ", " << r.height() << ")";
    return out.str();
}

struct FrameCase {
    const char* name;
    WorkspaceRect visible;
    double progress;
    WorkspaceRect expected;
};

void PrintTo(const FrameCase& c, std::ostream* out)
{
    *out << c.name;
}

class DrawerFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(DrawerFrame, StandsAtTheRightEdgeWithinMargins)
{
    const FrameCase& c = GetParam();
    // The 720 is the height wanted, not the height promised: a visible frame 500 high leaves 500 -
    // 2 * 12 = 476.
    EXPECT_EQ(text(drawerFrame(c.visible, 720, c.progress)), text(c.expected));
}

// Open, the drawer ends 12 points short of the right edge: 1440 - 12 - 520 = 908. Closed, it
// starts 12 points beyond that edge, at 1452, so the whole slide is 544 points. At a quarter of
// the progress smoothstep gives 3 * 0.0625 - 2 * 0.015625 = 0.15625, which is 85 points of the
// way, at 1367. A frame lower than the two margins gets height 0, not a negative one.
INSTANTIATE_TEST_SUITE_P(
    Cases, DrawerFrame,
    ::testing::Values(
        FrameCase{"Open1000High", {0, 0, 1440, 1000}, 1, {908, 140, 520, 720}},
        FrameCase{"Open500HighKeepsMargins", {0, 0, 1440, 500}, 1, {908, 12, 520, 476}},
        FrameCase{"Below24HighHasNoHeight", {0, 100, 1440, 20}, 1, {908, 112, 520, 0}},
        FrameCase{"Open400Wide", {0, 0, 400, 1000}, 1, {12, 140, 376, 720}},
        FrameCase{"Open2000Wide", {0, 0, 2000, 1000}, 1, {1468, 140, 520, 720}},
        FrameCase{"ClosedJustBeyondTheEdge", {0, 0, 1440, 1000}, 0, {1452, 140, 520, 720}},
        // Halfway in time is halfway in space under smoothstep.
        FrameCase{"HalfwayEased", {0, 0, 1440, 1000}, 0.5, {1180, 140, 520, 720}},
        FrameCase{"QuarterEased", {0, 0, 1440, 1000}, 0.25, {1452 - 544 * 0.15625, 140, 520, 720}},
        FrameCase{"SecondScreenOffset", {1440, -200, 1920, 1055}, 1, {2828, -32.5, 520, 720}},
        FrameCase{"ProgressBeyondOneIsOpen", {0, 0, 1440, 1000}, 1.7, {908, 140, 520, 720}},
        FrameCase{"NaNProgressIsClosed", {0, 0, 1440, 1000}, std::numeric_limits<double>::quiet_NaN(),
                  {1452, 140, 520, 720}}),
    [](const auto& info) { return std::string(info.param.name); });

struct DurationCase {
    const char* name;
    bool preview;
    double from;
    double target;
    double seconds;
};

void PrintTo(const DurationCase& c, std::ostream* out)
{
    *out << c.name;
}

class AnimationDuration : public ::testing::TestWithParam<DurationCase> {};

TEST_P(AnimationDuration, ScalesWithTheDistanceLeft)
{
    const DurationCase& c = GetParam();
    const double seconds =
        c.preview ? previewAnimationDuration(c.from, c.target) : drawerAnimationDuration(c.from, c.target);
    // The tolerance is there because products such as 0.42 * 0.25 need not be exact in binary.
    EXPECT_NEAR(seconds, c.seconds, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Cases, AnimationDuration,
                         ::testing::Values(DurationCase{"DrawerOpens", false, 0, 1, 0.24},
                                           DurationCase{"DrawerCloses", false, 1, 0, 0.2},
                                           DurationCase{"DrawerClosesFromHalfway", false, 0.5, 0, 0.1},
                                           DurationCase{"DrawerReopensFromHalfway", false, 0.5, 1, 0.12},
                                           DurationCase{"PreviewGrows", true, 0, 1, 0.55},
                                           DurationCase{"PreviewShrinks", true, 1, 0, 0.42},
                                           DurationCase{"PreviewShrinksFromAQuarter", true, 0.25, 0, 0.105}),
                         [](const auto& info) { return std::string(info.param.name); });

// The open drawer of a 1440 by 875 visible frame, 720 high.
const WorkspaceRect visible{0, 0, 1440, 875};
// Comes out as (908, 77.5, 520, 720), with 77.5 = (875 - 720) / 2; the numbers expected below
// build on it.
const WorkspaceRect openDrawer = drawerFrame(visible, 720, 1);

TEST(DrawerTransitionLayout, WithoutThePaneThePanelIsTheDrawer)
{
    const DrawerTransitionLayout layout = drawerTransitionLayout(openDrawer, visible, 0, false);
    EXPECT_FALSE(layout.previewIncluded);
    EXPECT_FALSE(layout.previewShown);
    EXPECT_EQ(text(layout.panelFrame), text(openDrawer));
    EXPECT_EQ(text(layout.listFrame), text({0, 0, 520, 720}));
    EXPECT_EQ(layout.borderWidth, 0.5);
}

TEST(DrawerTransitionLayout, TheWantedPaneWidensThePanelToItsPlaceOnTheLeft)
{
    const DrawerTransitionLayout layout = drawerTransitionLayout(openDrawer, visible, 0, true);
    EXPECT_TRUE(layout.previewIncluded);
    EXPECT_FALSE(layout.previewShown) << "nothing shows before the progress moves";
    // Level with the drawer's top, 72 points left of it.
    EXPECT_EQ(text(layout.previewPlace), text({908 - 416, 77.5 + 720 - 300, 344, 300}));
    // Spans pane and drawer together, from 492 to the drawer's right edge at 1428, which is 936
    // wide.
    EXPECT_EQ(text(layout.panelFrame), text({492, 77.5, 936, 720}));
    // The list moves 416 to the right inside the panel as the panel's left edge moves 416 to the
    // left, so on the screen it stays at 908.
    EXPECT_EQ(text(layout.listFrame), text({416, 0, 520, 720}));
}

// The growth ends at progress 0.55, so 0.275 is its middle. The size there is midway between 56 by
// 56 and the full 344 by 300.
TEST(DrawerTransitionLayout, HalfwayThroughTheGrowthThePaneIs200By178AndOverlapsTheDrawerBy10)
{
    const DrawerTransitionLayout layout = drawerTransitionLayout(openDrawer, visible, 0.275, true);
    EXPECT_NEAR(layout.previewFrame.width(), 200, 1e-9);
    EXPECT_NEAR(layout.previewFrame.height(), 178, 1e-9);
    // Positive while the pane's right edge lies beyond the drawer's left edge, that is, while the
    // two overlap.
    EXPECT_NEAR(layout.previewFrame.maxX() - layout.listFrame.minX(), 10, 1e-9);
    // The place is on the screen and the frame is within the panel, hence the panel's minY taken
    // off.
    EXPECT_NEAR(layout.previewFrame.midY(), layout.previewPlace.midY() - layout.panelFrame.minY(), 1e-9);
    EXPECT_TRUE(layout.previewShown);
    EXPECT_EQ(layout.contentOpacity, 0);
}

TEST(DrawerTransitionLayout, FullSizeFromTheEndOfTheGrowthAndAtItsPlaceAtTheEnd)
{
    const DrawerTransitionLayout grown = drawerTransitionLayout(openDrawer, visible, 0.55, true);
    // Full size, but 8 points from the drawer instead of 72: the pane stands at x = 64 and has 64
    // points left to travel. Its y of 420 is 720 - 300, level with the drawer's top.
    EXPECT_EQ(text(grown.previewFrame), text({416 - 8 - 344, 420, 344, 300}));
    const DrawerTransitionLayout done = drawerTransitionLayout(openDrawer, visible, 1, true);
    EXPECT_EQ(text(done.previewFrame), text(done.previewPlace.offsetBy(-492, -77.5)));
    EXPECT_EQ(done.contentOpacity, 1);
}

TEST(DrawerTransitionLayout, ThePaneGoesRightWhenThereIsMoreRoomThere)
{
    // A drawer pushed to the left of a wide visible frame, as no placement here does.
    const WorkspaceRect drawer{100, 100, 300, 400};
    const DrawerTransitionLayout layout = drawerTransitionLayout(drawer, {0, 0, 2000, 1000}, 1, true);
    // There are 100 points free on the left and 1600 on the right. The pane starts 72 beyond the
    // drawer's right edge, 400 + 72 = 472, with its top level with the drawer's at 500.
    EXPECT_EQ(text(layout.previewPlace), text({472, 200, 344, 300}));
}

// Equal opacity bounds demand an exact value; differing ones allow a range where the fade is just
// under way.
struct FadeCase {
    const char* name;
    double progress;
    double opacityAtLeast;
    double opacityAtMost;
    double border;
};

void PrintTo(const FadeCase& c, std::ostream* out)
{
    *out << c.name;
}

class PreviewFadeAndBorder : public ::testing::TestWithParam<FadeCase> {};

TEST_P(PreviewFadeAndBorder, FollowTheProgress)
{
    const FadeCase& c = GetParam();
    const DrawerTransitionLayout layout = drawerTransitionLayout(openDrawer, visible, c.progress, true);
    EXPECT_GE(layout.contentOpacity, c.opacityAtLeast);
    EXPECT_LE(layout.contentOpacity, c.opacityAtMost);
    EXPECT_NEAR(layout.borderWidth, c.border, 1e-9);
}

// The border is 0.5 at both ends and gone in between. It comes back over the last stretch from
// 0.94 to 1, so at 0.97, the middle of that stretch, it is 0.25.
INSTANTIATE_TEST_SUITE_P(Cases, PreviewFadeAndBorder,
                         ::testing::Values(FadeCase{"AtRestClosed", 0, 0, 0, 0.5},
                                           FadeCase{"ContentHiddenBefore0416", 0.41, 0, 0, 0},
                                           FadeCase{"ContentAppearsAfter0416", 0.42, 0.001, 0.2, 0},
                                           FadeCase{"ContentFullAtTheEndOfGrowth", 0.55, 1, 1, 0},
                                           FadeCase{"BorderStillZeroAt094", 0.94, 1, 1, 0},
                                           FadeCase{"BorderHalfwayAt097", 0.97, 1, 1, 0.25},
                                           FadeCase{"AtRestOut", 1, 1, 1, 0.5}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan
