/*
 * Compares one fixed rectangle with variations of it through framesMatch, in both argument orders.
 * Rows on the limit (2 for a position, 12 for a size) must match, and rows half a point beyond it
 * must not.
 */
#include "model/WorkspaceFrameMatching.h"

#include <gtest/gtest.h>

#include <limits>

namespace sorvan {
namespace {

struct FrameMatchCase {
    const char* name;
    WorkspaceRect other; // compared with (100, 200, 500, 400)
    bool matches;
};

void PrintTo(const FrameMatchCase& c, std::ostream* os)
{
    *os << c.name;
}

class FramesMatch : public ::testing::TestWithParam<FrameMatchCase> {};

TEST_P(FramesMatch, AcceptsTheToleranceAndNoMore)
{
    const WorkspaceRect requested(100, 200, 500, 400);
    const auto& c = GetParam();
    EXPECT_EQ(framesMatch(requested, c.other), c.matches);
    EXPECT_EQ(framesMatch(c.other, requested), c.matches) << "symmetric";
}

// Ordered comparisons with NaN are false, so a check that only looks for a difference above the
// tolerance would let these rows match.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// In the negative row 600 − 500 = 100 and 600 − 400 = 200, the requested corner. The names hold
// spaces, so no name generator is given and they appear only through PrintTo.
INSTANTIATE_TEST_SUITE_P(
    Cases, FramesMatch,
    ::testing::Values(FrameMatchCase{"same", {100, 200, 500, 400}, true},
                      FrameMatchCase{"x by 2 and width by 12", {102, 200, 512, 400}, true},
                      FrameMatchCase{"y by -2 and height by -12", {100, 198, 500, 388}, true},
                      FrameMatchCase{"y by 2.5", {100, 202.5, 500, 400}, false},
                      FrameMatchCase{"x by 2.5", {97.5, 200, 500, 400}, false},
                      FrameMatchCase{"height by 12.5", {100, 200, 500, 412.5}, false},
                      FrameMatchCase{"width by 12.5", {100, 200, 487.5, 400}, false},
                      // The minimum corner counts, not the origin as written.
                      FrameMatchCase{"same area with a negative size", {600, 600, -500, -400}, true},
                      FrameMatchCase{"NaN x", {nan, 200, 500, 400}, false},
                      FrameMatchCase{"NaN height", {100, 200, 500, nan}, false}));

} // namespace
} // namespace sorvan
