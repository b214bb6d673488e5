/*
 * Checks the factor that lengthens test deadlines, first as it is parsed from text and then as it
 * is applied to a duration. Text that gives no usable factor yields 1, which leaves a deadline as
 * it was.
 */
#include "foundation/testing/TestDeadline.h"

#include <gtest/gtest.h>

#include <string>

namespace sorvan::testing {
namespace {

struct FactorCase {
    const char* name;
    // Null stands for a setting that is absent, as opposed to one that is empty.
    const char* text;
    double factor;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const FactorCase& c, std::ostream* out)
{
    *out << c.name;
}

class DeadlineFactor : public ::testing::TestWithParam<FactorCase> {};

// A factor that shortens, breaks or never ends a deadline is no factor: only numbers from 1 up
// stretch, and a huge one stops at 100.
TEST_P(DeadlineFactor, IsReadFromItsText)
{
    EXPECT_DOUBLE_EQ(parseDeadlineFactor(GetParam().text), GetParam().factor);
}

// "nan" has a row of its own because it compares false with every number, so a plain test for less
// than 1 would let it pass. "4x" shows that the whole text has to be a number, not just its start.
INSTANTIATE_TEST_SUITE_P(Cases, DeadlineFactor,
                         ::testing::Values(FactorCase{"Unset", nullptr, 1}, FactorCase{"Empty", "", 1},
                                           FactorCase{"Whole", "4", 4}, FactorCase{"Fraction", "2.5", 2.5},
                                           FactorCase{"BelowOne", "0.5", 1}, FactorCase{"Negative", "-3", 1},
                                           FactorCase{"Words", "slow", 1}, FactorCase{"TrailingText", "4x", 1},
                                           FactorCase{"NotANumber", "nan", 1}, FactorCase{"Infinite", "inf", 1},
                                           FactorCase{"Huge", "1e300", 100}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ScaledDeadline, StretchesByTheFactorAndNeverOverflows)
{
    using std::chrono::milliseconds;
    EXPECT_EQ(scaledDeadline(milliseconds(15000), 4), milliseconds(60000));
    EXPECT_EQ(scaledDeadline(milliseconds(15000), 1), milliseconds(15000));
    EXPECT_EQ(scaledDeadline(milliseconds(0), 8), milliseconds(0));
    // A hundred times the largest duration does not fit its counter, so the result stays at the
    // maximum instead of wrapping round.
    EXPECT_EQ(scaledDeadline(milliseconds::max(), 100), milliseconds::max());
}

} // namespace
} // namespace sorvan::testing
