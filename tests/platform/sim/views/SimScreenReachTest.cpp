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
    QPoint expected;
};

void PrintTo(const KeepCase& c, std::ostream* os)
{
    *os << c.name;
}

// The screen's available area below a 25-pixel panel.
const QRect available(0, 25, 1280, 775);

class KeptWithin : public ::testing::TestWithParam<KeepCase> {};

TEST_P(KeptWithin, KeepsOnlyWhatCannotFitTheScreenSpanningIt)
{
    EXPECT_EQ(SimScreenReach::keptWithin(GetParam().window, available), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, KeptWithin,
    ::testing::Values(
        KeepCase{"WithinStays", {100, 100, 400, 300}, {100, 100}},
        // One that fits stays over its place of the desktop, off the screen as the viewer
        // scrolled it: kept on the screen, it would lie over the windows beside it.
        KeepCase{"FitsOffTheLeftAndTopStays", {-42, -88, 900, 700}, {-42, -88}},
        KeepCase{"FitsOffTheRightAndBottomStays", {1000, 600, 520, 300}, {1000, 600}},
        KeepCase{"FitsFarOffStays", {9000, -9000, 100, 100}, {9000, -9000}},
        KeepCase{"ExactlyTheArea", {0, 25, 1280, 775}, {0, 25}},
        KeepCase{"ExactlyTheAreaOffItStays", {-300, 400, 1280, 775}, {-300, 400}},
        // Larger than the area along an axis: spans it, its near edge not left inside it.
        KeepCase{"TallerWithItsTopInside", {100, 200, 400, 900}, {100, 25}},
        KeepCase{"TallerWithItsFootInside", {100, -300, 400, 900}, {100, -100}},
        KeepCase{"TallerSpanningItStays", {100, -50, 400, 900}, {100, -50}},
        KeepCase{"WiderThanTheScreen", {-500, 100, 1400, 300}, {-120, 100}},
        // Kept along that axis alone: across, it fits and stays off the screen.
        KeepCase{"TallerAndOffTheLeft", {-700, 200, 400, 900}, {-700, 25}},
        KeepCase{"OneLongerThanTheAreaSpansIt", {0, 25, 1280, 776}, {0, 25}},
        KeepCase{"OneLongerThanTheAreaBelowItRisesToIt", {0, 300, 1280, 776}, {0, 25}},
        KeepCase{"FarOutDoesNotOverflow", {INT_MAX - 2000, INT_MIN + 10, 1400, 900}, {0, -100}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KeptWithin, StaysWhereThereIsNoScreen)
{
    EXPECT_EQ(SimScreenReach::keptWithin({-42, -88, 900, 700}, QRect()), QPoint(-42, -88));
}

} // namespace
} // namespace sorvan::sim
