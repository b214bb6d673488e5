/*
 * Runs tables of doubles through three checked conversions to integers, which give nullopt where
 * no valid result exists. Each test hands its rows and one conversion to expectTable, which
 * compares optionals, so refusals and values are checked alike. Many rows sit right at a type's
 * limits.
 */
#include "foundation/CheckedConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace sorvan {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
// Powers of two are exact as doubles, whereas the largest 64-bit integers are not and would round
// up to these values.
const double twoTo63 = std::ldexp(1.0, 63);
const double twoTo64 = std::ldexp(1.0, 64);

template<typename I>
struct Case {
    double input;
    std::optional<I> expected;
};

template<typename I, typename Convert>
void expectTable(const std::vector<Case<I>>& cases, Convert convert)
{
    for (const Case<I>& c : cases)
        EXPECT_EQ(convert(c.input), c.expected) << "input " << c.input;
}

TEST(CheckedConversion, Int64TruncatesTowardZeroInsideItsRange)
{
    // Doubles just below 2^63 are 1024 apart, so the largest accepted input gives 2^63 - 1024 =
    // 9223372036854774784. The lower limit -2^63 is itself a double and is accepted.
    expectTable<std::int64_t>(
        {
            {2.9, 2},
            {-2.9, -2},
            {-twoTo63, std::numeric_limits<std::int64_t>::min()},
            {std::nextafter(twoTo63, 0.0), 9223372036854774784},
            {twoTo63, std::nullopt},
            {std::nextafter(-twoTo63, -inf), std::nullopt},
            {nan, std::nullopt},
            {inf, std::nullopt},
            {-inf, std::nullopt},
        },
        checkedIntegral<std::int64_t>);
}

TEST(CheckedConversion, UnsignedTypesRefuseNegativeWholesAndTheirUpperBound)
{
    // Truncation turns -0.5 into 0, which fits, so refusal starts at -1.0. Below 2^64 the spacing
    // is 2048, hence the expected 18446744073709549568.
    expectTable<std::uint64_t>(
        {
            {-0.5, 0},
            {-1.0, std::nullopt},
            {std::nextafter(twoTo64, 0.0), 18446744073709549568ULL},
            {twoTo64, std::nullopt},
            {nan, std::nullopt},
        },
        checkedIntegral<std::uint64_t>);
    expectTable<std::uint8_t>({{255.9, 255}, {256.0, std::nullopt}}, checkedIntegral<std::uint8_t>);
}

TEST(CheckedConversion, Int32BoundsAreExact)
{
    expectTable<std::int32_t>(
        {
            {2147483647.9, 2147483647},
            {2147483648.0, std::nullopt},
            {-2147483648.9, -2147483647 - 1},
            {-2147483649.0, std::nullopt},
        },
        checkedIntegral<std::int32_t>);
}

TEST(CheckedConversion, RoundingTakesHalvesAwayFromZeroBeforeTheRangeCheck)
{
    // 0.49999999999999994 is the largest double below 0.5; adding 0.5 and taking the floor would
    // give 1, because the sum rounds to 1.0. 2147483647.5 would fit if truncated, but it rounds to
    // 2147483648 and is refused.
    expectTable<std::int32_t>(
        {
            {2.5, 3},
            {-2.5, -3},
            {2.4999, 2},
            {0.49999999999999994, 0},
            {2147483647.4, 2147483647},
            {2147483647.5, std::nullopt},
            {-2147483648.5, std::nullopt},
            {nan, std::nullopt},
        },
        checkedRoundedIntegral<std::int32_t>);
    expectTable<std::int64_t>({{twoTo63, std::nullopt}, {-twoTo63, std::numeric_limits<std::int64_t>::min()}},
                              checkedRoundedIntegral<std::int64_t>);
}

TEST(CheckedConversion, ExactConversionRefusesAFractionalPart)
{
    // 1e300 has no fractional part, so it is refused for its range alone.
    expectTable<std::int64_t>(
        {
            {3.0, 3},
            {-0.0, 0},
            {3.5, std::nullopt},
            {-0.5, std::nullopt},
            {1e300, std::nullopt},
            {inf, std::nullopt},
            {nan, std::nullopt},
        },
        checkedExactIntegral<std::int64_t>);
}

} // namespace
} // namespace sorvan
