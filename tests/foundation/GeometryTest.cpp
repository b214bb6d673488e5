/*
 * Pins down how WorkspaceRect computes with doubles: overlap, standardizing, rounding,
 * containment, insets and emptiness. Several tests are tables of inputs and expected results run
 * through one loop, and results are compared exactly, without a tolerance. Two ideas run through
 * the cases: a rectangle with a negative size stands for the same area as its standardized twin,
 * and NaN must never yield an overlap or a containment. The tests share no state, so their order
 * does not matter.
 */
#include "foundation/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>

namespace sorvan {

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in sorvan and
// outside the unnamed namespace below; otherwise a failed comparison would not show the rectangle
// in this form.
void PrintTo(const WorkspaceRect& r, std::ostream* os)
{
    *os << "(" << r.origin.x << ", " << r.origin.y << ", " << r.size.width << ", " << r.size.height << ")";
}

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// An empty expected value means that the two rectangles share no area.
struct IntersectionCase {
    const char* name;
    WorkspaceRect a;
    WorkspaceRect b;
    std::optional<WorkspaceRect> expected;
};

TEST(WorkspaceRect, IntersectionKeepsOnlyOverlapWithArea)
{
    // In the first case x runs from max(0, 50) to min(100, 150), giving width 50, and y from 60 to
    // 100, giving height 40. Touching edges would give a width or height of 0, which counts as no
    // intersection.
    const IntersectionCase cases[] = {
        {"overlapping", {0, 0, 100, 100}, {50, 60, 100, 100}, WorkspaceRect{50, 60, 50, 40}},
        {"nested", {0, 0, 100, 100}, {10, 10, 20, 20}, WorkspaceRect{10, 10, 20, 20}},
        {"identical", {5, 5, 10, 10}, {5, 5, 10, 10}, WorkspaceRect{5, 5, 10, 10}},
        {"negative size is standardized", {100, 100, -100, -100}, {50, 50, 100, 100}, WorkspaceRect{50, 50, 50, 50}},
        {"touching vertical edges", {0, 0, 100, 100}, {100, 0, 100, 100}, std::nullopt},
        {"touching horizontal edges", {0, 0, 100, 100}, {0, -50, 100, 50}, std::nullopt},
        {"touching corners", {0, 0, 100, 100}, {100, 100, 10, 10}, std::nullopt},
        {"disjoint", {0, 0, 100, 100}, {300, 300, 10, 10}, std::nullopt},
        {"empty inside", {0, 0, 100, 100}, {10, 10, 0, 20}, std::nullopt},
        {"NaN origin", {0, 0, 100, 100}, {nan, 0, 100, 100}, std::nullopt},
        {"NaN size", {0, 0, 100, 100}, {0, 0, 100, nan}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a.intersection(c.b), c.expected);
        // The result must not depend on which rectangle is asked, and intersects() must agree with
        // whether intersection() has a value.
        EXPECT_EQ(c.b.intersection(c.a), c.expected);
        EXPECT_EQ(c.a.intersects(c.b), c.expected.has_value());
    }
}

TEST(WorkspaceRect, StandardizedFlipsNegativeSizes)
{
    // A width of -30 from x = 10 spans -20 to 10, so the origin moves to -20 and the width becomes
    // 30.
    const struct {
        WorkspaceRect rect;
        WorkspaceRect expected;
    } cases[] = {
        {{10, 20, 30, 40}, {10, 20, 30, 40}},
        {{10, 20, -30, 40}, {-20, 20, 30, 40}},
        {{10, 20, 30, -40}, {10, -20, 30, 40}},
        {{10, 20, -30, -40}, {-20, -20, 30, 40}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.rect.standardized(), c.expected);
        // The accessors are called on the unflipped rectangle and must still answer for the
        // standardized one: for {10, 20, 30, -40}, maxY() is -20 + 40 = 20.
        EXPECT_EQ(c.rect.minX(), c.expected.origin.x);
        EXPECT_EQ(c.rect.maxY(), c.expected.origin.y + c.expected.size.height);
        EXPECT_EQ(c.rect.width(), c.expected.size.width);
    }
}

TEST(WorkspaceRect, RoundsHalfAwayFromZero)
{
    // The ties tell rounding rules apart: floor(x + 0.5) would turn -0.5 into 0, and rounding half
    // to even would turn 2.5 into 2.
    const struct {
        double value;
        double expected;
    } cases[] = {{-0.5, -1}, {0.5, 1}, {1.5, 2}, {-1.5, -2}, {2.5, 3}, {0.49, 0}, {-2.4, -2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(WorkspaceRect(c.value, c.value, c.value, c.value).rounded(),
                  WorkspaceRect(c.expected, c.expected, c.expected, c.expected));
    }
}

TEST(WorkspaceRect, NonFiniteValuesStayDoublesAndContainNothing)
{
    const WorkspaceRect nanRect{nan, 0, 10, 10};
    EXPECT_FALSE(nanRect.isFinite());
    EXPECT_TRUE(std::isnan(nanRect.rounded().origin.x));
    EXPECT_FALSE(nanRect.contains(WorkspacePoint{5, 5}));
    EXPECT_FALSE(WorkspaceRect(0, 0, 10, 10).contains(nanRect));
    EXPECT_FALSE(WorkspaceRect(0, 0, 10, 10).contains(WorkspacePoint{nan, 5}));
    // A check such as width <= 0 is false for NaN, so emptiness has to be decided in a way that
    // also catches NaN.
    EXPECT_TRUE(WorkspaceRect(0, 0, nan, 10).isEmpty());
    EXPECT_FALSE(WorkspaceRect(0, 0, inf, 10).isFinite());
    EXPECT_TRUE(WorkspaceRect(0, 0, 10, 10).isFinite());
}

TEST(WorkspaceRect, ContainsPointIsHalfOpenAndRectIsClosed)
{
    // For points the left and top edges belong to the rectangle but x = 100 and y = 50 do not, so
    // two rectangles side by side never both claim a point on their shared edge.
    const WorkspaceRect r{0, 0, 100, 50};
    EXPECT_TRUE(r.contains(WorkspacePoint{0, 0}));
    EXPECT_TRUE(r.contains(WorkspacePoint{99.9, 49.9}));
    EXPECT_FALSE(r.contains(WorkspacePoint{100, 10}));
    EXPECT_FALSE(r.contains(WorkspacePoint{10, 50}));
    EXPECT_FALSE(r.contains(WorkspacePoint{-0.1, 10}));

    // For rectangles the far edges count as inside, so a rectangle contains itself although its
    // corner (100, 50) is not a contained point.
    EXPECT_TRUE(r.contains(r));
    EXPECT_TRUE(r.contains(WorkspaceRect{100, 50, -100, -50}));
    EXPECT_TRUE(r.contains(WorkspaceRect{10, 10, 0, 0}));
    // 10 + 91 = 101 passes the right edge at 100.
    EXPECT_FALSE(r.contains(WorkspaceRect{10, 10, 91, 10}));
    EXPECT_FALSE(r.contains(WorkspaceRect{-1, 0, 10, 10}));
}

TEST(WorkspaceRect, InsetAndOffset)
{
    const WorkspaceRect r{10, 20, 100, 50};
    EXPECT_EQ(r.offsetBy(-15, 5), WorkspaceRect(-5, 25, 100, 50));
    // The inset applies to both sides of an axis, so the size shrinks by twice the amount: 100 - 2
    // * 10 = 80 and 50 - 2 * 5 = 40.
    EXPECT_EQ(r.insetBy(10, 5), WorkspaceRect(20, 25, 80, 40));
    EXPECT_EQ(r.insetBy(-10, -5), WorkspaceRect(0, 15, 120, 60));
    // This is r written from its opposite corner. Insetting must standardize first, or the
    // negative size would grow instead of shrink.
    EXPECT_EQ(WorkspaceRect(110, 70, -100, -50).insetBy(10, 5), WorkspaceRect(20, 25, 80, 40));
    // Collapses at the middle instead of turning inside out.
    EXPECT_EQ(r.insetBy(60, 5), WorkspaceRect(60, 25, 0, 40));
    // Each axis collapses on its own: 50 - 2 * 30 is negative, so the height becomes 0 at the
    // middle, 20 + 25 = 45, while x and width stay.
    EXPECT_EQ(r.insetBy(0, 30), WorkspaceRect(10, 45, 100, 0));
}

TEST(WorkspaceRect, MidpointsAndEmptiness)
{
    const WorkspaceRect r{10, 20, 100, 50};
    EXPECT_EQ(r.midX(), 60);
    EXPECT_EQ(r.midY(), 45);
    EXPECT_EQ(r.maxX(), 110);
    EXPECT_FALSE(r.isEmpty());
    EXPECT_TRUE(WorkspaceRect(10, 20, 0, 50).isEmpty());
    EXPECT_TRUE(WorkspaceRect(10, 20, 5, -0.0).isEmpty());
    // Two negative sizes still cover an area once standardized, so only a zero size makes a finite
    // rectangle empty.
    EXPECT_FALSE(WorkspaceRect(10, 20, -5, -5).isEmpty());
}

} // namespace
} // namespace sorvan
