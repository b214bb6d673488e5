/*
 * Checks the conversion of a fractional rectangle to a whole-pixel one through a table of cases,
 * where nullopt is expected for rectangles that cannot be a widget's geometry.
 */
#include "views/WidgetGeometry.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace sorvan::views {
namespace {

struct WidgetGeometryCase {
    const char* name;
    QRectF rect;
    std::optional<QRect> expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name on a failure.
void PrintTo(const WidgetGeometryCase& c, std::ostream* out)
{
    *out << c.name;
}

class WidgetGeometry : public ::testing::TestWithParam<WidgetGeometryCase> {};

TEST_P(WidgetGeometry, RoundsTheEdgesOrGivesNone)
{
    EXPECT_EQ(widgetGeometry(GetParam().rect), GetParam().expected);
}

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// In HalfPoints the right edge 110.5 becomes 111 and the bottom 281.25 becomes 281, so the height
// is 281 - 63 = 218. In Negative, -20.5 goes to -21 and 19.5 to 20, giving width 41. The 1e9 still
// fits an int, so the int range is not the only limit.
INSTANTIATE_TEST_SUITE_P(
    Rectangles, WidgetGeometry,
    ::testing::Values(WidgetGeometryCase{"Whole", QRectF(10, 20, 300, 200), QRect(10, 20, 300, 200)},
                      // Edges round on their own, so adjacent rectangles stay adjacent.
                      WidgetGeometryCase{"HalfPoints", QRectF(10.5, 62.5, 100, 218.75), QRect(11, 63, 100, 218)},
                      WidgetGeometryCase{"Negative", QRectF(-20.5, -10, 40, 20), QRect(-21, -10, 41, 20)},
                      WidgetGeometryCase{"NaN", QRectF(nan, 0, 10, 10), std::nullopt},
                      WidgetGeometryCase{"Infinite", QRectF(0, 0, infinity, 10), std::nullopt},
                      WidgetGeometryCase{"BeyondAWidget", QRectF(0, 1e9, 10, 10), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::views
