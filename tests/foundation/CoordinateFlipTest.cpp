#include "foundation/Geometry.h"

#include <gtest/gtest.h>

namespace sorvan {
namespace {

// A 1440x900 primary display with a 25-point menu bar and a 70-point dock; y-up frames as
// screens report them, y-down frames as window bounds see the same areas.
constexpr double primaryHeight = 900;

struct FlipCase {
    const char* name;
    WorkspaceRect yUp;
    WorkspaceRect yDown;
};

const FlipCase flipCases[] = {
    {"primary frame", {0, 0, 1440, 900}, {0, 0, 1440, 900}},
    {"primary visible frame below the menu bar", {0, 70, 1440, 805}, {0, 25, 1440, 805}},
    {"window just under the menu bar", {100, 275, 800, 600}, {100, 25, 800, 600}},
    {"display above the primary", {0, 900, 1920, 1080}, {0, -1080, 1920, 1080}},
    {"visible frame of the display above", {0, 900, 1920, 1055}, {0, -1055, 1920, 1055}},
    {"display left of the primary", {-1920, 0, 1920, 1080}, {-1920, -180, 1920, 1080}},
    {"visible frame of the display on the left", {-1920, 0, 1920, 1055}, {-1920, -155, 1920, 1055}},
    {"display right of and below the primary", {1440, -300, 1280, 800}, {1440, 400, 1280, 800}},
    {"fractional window on the right display", {1500.5, 100.25, 300.5, 200}, {1500.5, 599.75, 300.5, 200}},
};

TEST(CoordinateFlip, ConvertsBothWaysWithMenuBarAndSecondDisplays)
{
    for (const auto& c : flipCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(flipped(c.yUp, primaryHeight), c.yDown);
        EXPECT_EQ(flipped(c.yDown, primaryHeight), c.yUp);
        // The top-left corner in y-down space is the top-left corner of the y-up rectangle.
        EXPECT_EQ(flipped(WorkspacePoint{c.yUp.minX(), c.yUp.maxY()}, primaryHeight), c.yDown.origin);
    }
}

TEST(CoordinateFlip, KeepsContainmentAndStandardizes)
{
    const WorkspaceRect visible{0, 70, 1440, 805};
    const WorkspaceRect window{100, 275, 800, 600};
    EXPECT_TRUE(visible.contains(window));
    EXPECT_TRUE(flipped(visible, primaryHeight).contains(flipped(window, primaryHeight)));
    // A window reaching into the menu bar leaves the visible frame in both spaces.
    const WorkspaceRect underMenuBar{100, 10, 800, 600};
    EXPECT_FALSE(flipped(visible, primaryHeight).contains(underMenuBar));
    EXPECT_FALSE(visible.contains(flipped(underMenuBar, primaryHeight)));

    EXPECT_EQ(flipped(WorkspaceRect{900, 875, -800, -600}, primaryHeight), WorkspaceRect(100, 25, 800, 600));
}

} // namespace
} // namespace sorvan
