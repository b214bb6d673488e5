/*
 * Checks how a window rectangle is assigned to one of several screens and expressed as fractions
 * of that screen's visible frame. Each case hands a screen list and a window to make and expects
 * either the full frame of the chosen screen with the relative rectangle, or no diagram. Unusable
 * screens are passed over, while an unusable window gives no diagram at all.
 */
#include "model/WindowPositionDiagram.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <vector>

namespace sorvan {
namespace {

using Screen = WindowPositionDiagram::Screen;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// Two side-by-side displays in window-server coordinates (y down): a menu bar of 25 points
// at the top of the first, a Dock of 50 points at the bottom of the second.
const Screen kLeft{{0, 0, 1000, 800}, {0, 25, 1000, 775}};
// The visible heights differ, 775 here against 750 there, and so do their top edges. A fraction
// taken from the wrong screen therefore does not match.
const Screen kRight{{1000, 0, 1000, 800}, {1000, 0, 1000, 750}};

struct DiagramCase {
    const char* name;
    std::vector<Screen> screens;
    WorkspaceRect window;
    std::optional<WindowPositionDiagram> expected;
};

TEST(WindowPositionDiagram, PlacesTheWindowOnTheScreenItCoversMost)
{
    // The window {900, 100, 400, 200} has 100 points of its width on the left screen and 300 on
    // the right, so the right one wins and x is (900 - 1000) / 1000 = -0.1: fractions are not
    // clipped to 0..1. The tie case shows that full frames are compared. Both overlaps are 100 by
    // 775 there, whereas the visible frames would give 775 against 725 points of height and the
    // left screen would win.
    const DiagramCase cases[] = {
        {"exactly the visible frame", {kLeft, kRight}, {0, 25, 1000, 775},
         WindowPositionDiagram{kLeft.frame, {0, 0, 1, 1}}},
        {"the right half of the second screen", {kLeft, kRight}, {1500, 0, 500, 375},
         WindowPositionDiagram{kRight.frame, {0.5, 0, 0.5, 0.5}}},
        {"more on the second screen", {kLeft, kRight}, {900, 100, 400, 200},
         WindowPositionDiagram{kRight.frame, {-0.1, 100.0 / 750, 0.4, 200.0 / 750}}},
        {"equal areas: the first screen in the list", {kRight, kLeft}, {900, 25, 200, 775},
         WindowPositionDiagram{kRight.frame, {-0.1, 25.0 / 750, 0.2, 775.0 / 750}}},
        {"wider than the visible frame and starting left of it", {kLeft}, {-100, 25, 1200, 400},
         WindowPositionDiagram{kLeft.frame, {-0.1, 0, 1.2, 400.0 / 775}}},
        {"under the menu bar: measured against the visible frame", {kLeft}, {0, 0, 500, 50},
         WindowPositionDiagram{kLeft.frame, {0, -25.0 / 775, 0.5, 50.0 / 775}}},
        {"a negative size counts as its standardized rectangle", {kLeft}, {1000, 800, -1000, -775},
         WindowPositionDiagram{kLeft.frame, {0, 0, 1, 1}}},
        {"a screen with no visible height is skipped", {{{0, 0, 1000, 800}, {0, 25, 1000, 0}}, kRight},
         {0, 25, 1000, 775}, std::nullopt},
        {"a skipped screen leaves the window to the next one",
         {{{0, 0, 1000, 800}, {0, 25, 0, 775}}, kRight}, {900, 0, 200, 750},
         WindowPositionDiagram{kRight.frame, {-0.1, 0, 0.2, 1}}},
        {"a screen with a NaN frame is skipped", {{{kNaN, 0, 1000, 800}, {0, 25, 1000, 775}}}, {0, 25, 100, 100},
         std::nullopt},
        {"a screen with an infinite visible frame is skipped", {{{0, 0, 1000, 800}, {0, 25, kInf, 775}}},
         {0, 25, 100, 100}, std::nullopt},
        {"outside every screen", {kLeft, kRight}, {0, 900, 100, 100}, std::nullopt},
        {"touching an edge only", {kLeft}, {1000, 100, 100, 100}, std::nullopt},
        {"no screens", {}, {0, 25, 100, 100}, std::nullopt},
        {"a window of width 0", {kLeft}, {10, 25, 0, 100}, std::nullopt},
        {"a window with a NaN coordinate", {kLeft}, {kNaN, 25, 100, 100}, std::nullopt},
        {"a window of infinite height", {kLeft}, {10, 25, 100, kInf}, std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<WindowPositionDiagram> diagram = WindowPositionDiagram::make(c.screens, c.window);
        // This has to stop the test on a mismatch, because the lines below dereference both
        // optionals after testing only one of them.
        ASSERT_EQ(diagram.has_value(), c.expected.has_value()) << c.name;
        if (!diagram)
            continue;
        EXPECT_EQ(diagram->screenFrame, c.expected->screenFrame) << c.name;
        const WorkspaceRect& got = diagram->relativeWindowFrame;
        const WorkspaceRect& want = c.expected->relativeWindowFrame;
        // The fractions come out of divisions, so they are compared with a tolerance of a few
        // units in the last place. The screen frame above is an input handed through and must be
        // equal exactly.
        EXPECT_DOUBLE_EQ(got.origin.x, want.origin.x) << c.name;
        EXPECT_DOUBLE_EQ(got.origin.y, want.origin.y) << c.name;
        EXPECT_DOUBLE_EQ(got.size.width, want.size.width) << c.name;
        EXPECT_DOUBLE_EQ(got.size.height, want.size.height) << c.name;
    }
}

} // namespace
} // namespace sorvan
