#include "platform/sim/views/SimScreenReach.h"

#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <string>

namespace sorvan::sim {
namespace {

// A 1280 x 800 screen, the desktop window filling it, its viewport 1265 x 785 beside its
// scroll bars, over a viewer that scrolls 300 across and 250 down at most.
const QRect viewport(0, 0, 1265, 785);
const QPoint maximum(300, 250);

struct ScrollCase {
    const char* name;
    QRect window;  // where it lies at `scroll`
    QPoint scroll;
    QPoint expected;
};

void PrintTo(const ScrollCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScrollToShow : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(ScrollToShow, ScrollsAsLittleAsShowsTheWindowItsTopLeftFirst)
{
    EXPECT_EQ(SimScreenReach::scrollToShow(GetParam().window, viewport, GetParam().scroll, maximum),
              GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ScrollToShow,
    ::testing::Values(
        ScrollCase{"AlreadyShownStays", {100, 100, 400, 300}, {20, 30}, {20, 30}},
        // The drawer below the status item runs off the bottom: its foot comes up.
        ScrollCase{"RunsOffTheBottom", {745, 153, 520, 720}, {0, 0}, {0, 88}},
        ScrollCase{"RunsOffTheRight", {1000, 100, 520, 300}, {0, 0}, {255, 0}},
        // The editor left of the screen and, with the viewer scrolled down, above it.
        ScrollCase{"AboveAndLeft", {-42, -88, 900, 700}, {200, 200}, {158, 112}},
        // Larger than the viewport: its top left at the viewport's, not its foot.
        ScrollCase{"TallerThanTheViewport", {100, 300, 400, 900}, {0, 0}, {0, 250}},
        ScrollCase{"TallerAndAboveIt", {100, -300, 400, 900}, {0, 250}, {0, 0}},
        // The scroll bars end where the viewer does.
        ScrollCase{"BeyondTheScrollRange", {2000, 2000, 100, 100}, {0, 0}, {300, 250}},
        ScrollCase{"BeforeTheScrollRange", {-900, -900, 100, 100}, {10, 10}, {0, 0}},
        ScrollCase{"EmptyStays", {5000, 5000, 0, 0}, {10, 10}, {10, 10}},
        ScrollCase{"FarOutDoesNotOverflow", {INT_MAX - 10, INT_MIN + 10, 5, 5}, {0, 250}, {300, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Nothing shows while the window lies off the screen: the viewer stays.
TEST(ScrollToShow, StaysWithNothingVisible)
{
    EXPECT_EQ(SimScreenReach::scrollToShow({100, 100, 50, 50}, QRect(), {20, 30}, maximum), QPoint(20, 30));
}

struct KeepCase {
    const char* name;
    QRect window;
    QMargins scrollRoom;
    QPoint expected;
};

void PrintTo(const KeepCase& c, std::ostream* os)
{
    *os << c.name;
}

// The screen's available area below a 25-pixel panel.
const QRect available(0, 25, 1280, 775);
// A viewer scrolled to its middle, that goes 400 further each way.
const QMargins roomy(400, 400, 400, 400);

class KeptWithin : public ::testing::TestWithParam<KeepCase> {};

TEST_P(KeptWithin, KeepsOnlyWhatNoScrollBringsOntoTheScreen)
{
    EXPECT_EQ(SimScreenReach::keptWithin(GetParam().window, available, GetParam().scrollRoom), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, KeptWithin,
    ::testing::Values(
        KeepCase{"WithinStays", {100, 100, 400, 300}, roomy, {100, 100}},
        // One that fits stays over its place of the desktop, off the screen as the viewer
        // scrolled it: kept on the screen, it would lie over the windows beside it.
        KeepCase{"FitsOffTheLeftAndTopStays", {-42, -88, 900, 700}, roomy, {-42, -88}},
        KeepCase{"FitsOffTheRightAndBottomStays", {1000, 600, 520, 300}, roomy, {1000, 600}},
        KeepCase{"FitsJustWithinTheScrollStays", {-400, -375, 900, 700}, roomy, {-400, -375}},
        KeepCase{"ExactlyTheAreaOffItStays", {-300, 400, 1280, 775}, roomy, {-300, 400}},
        // Past where the viewer scrolls to: as far as the screen's edge once scrolled there.
        KeepCase{"FitsPastTheScrollBefore", {-42, -88, 900, 700}, {20, 30, 0, 0}, {-20, -5}},
        KeepCase{"FitsPastTheScrollAfter", {1000, 600, 520, 300}, {0, 0, 100, 50}, {860, 550}},
        KeepCase{"FitsFarPastTheScroll", {9000, -9000, 100, 100}, roomy, {1580, -375}},
        KeepCase{"NoScrollKeepsItOnTheScreen", {-42, 600, 900, 300}, {}, {0, 500}},
        // Larger than the area along an axis: spans it, its near edge not left inside it,
        // however far the viewer scrolls.
        KeepCase{"TallerWithItsTopInside", {100, 200, 400, 900}, roomy, {100, 25}},
        KeepCase{"TallerWithItsFootInside", {100, -300, 400, 900}, roomy, {100, -100}},
        KeepCase{"TallerSpanningItStays", {100, -50, 400, 900}, roomy, {100, -50}},
        KeepCase{"WiderThanTheScreen", {-500, 100, 1400, 300}, roomy, {-120, 100}},
        // Kept along that axis alone: across, it fits and stays off the screen.
        KeepCase{"TallerAndOffTheLeft", {-300, 200, 400, 900}, roomy, {-300, 25}},
        KeepCase{"OneLongerThanTheAreaBelowItRisesToIt", {0, 300, 1280, 776}, roomy, {0, 25}},
        KeepCase{"FarOutDoesNotOverflow", {INT_MAX - 2000, INT_MIN + 10, 1400, 900}, roomy, {0, -100}},
        KeepCase{"NegativeRoomCountsAsNone", {-42, 100, 900, 300}, {-50, 0, 0, 0}, {0, 100}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeptWithin, StaysWhereThereIsNoScreen)
{
    EXPECT_EQ(SimScreenReach::keptWithin({-42, -88, 900, 700}, QRect(), {}), QPoint(-42, -88));
}

} // namespace
} // namespace sorvan::sim
