/*
 * Checks the platform's variant type, its number conversions and the reading of rectangles from
 * dictionaries. The number cases run one table through four integer widths, so a change to
 * wrapping or truncation shows up for each width separately. The value cases rely on accessors
 * that answer with nothing for the wrong kind instead of converting, and the rectangle reader is
 * tested on top of that rule. No state is shared between the tests.
 */
#include "platform/Value.h"
#include "platform/WindowList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace sorvan::platform {
namespace {

// One number with the result expected from each of the four integer reads; `name` goes into the
// trace, so a failure tells which row broke.
struct NumberCase {
    const char* name;
    Number number;
    std::int64_t int64;
    std::uint64_t uint64;
    std::int32_t int32;
    std::uint32_t uint32;
};

TEST(Number, ReadsEveryWidthLikeThePlatformNumber)
{
    // Integers keep their low bits: 2^32 has 32 zero low bits and reads as 0 in both narrow
    // widths, while -1 reads as the largest unsigned value. Reals drop their fraction toward zero
    // first, so -2.5 becomes -2, and that wraps when read unsigned.
    const NumberCase cases[] = {
        {"minus one", Number::signed64(-1), -1, std::numeric_limits<std::uint64_t>::max(), -1, 0xFFFFFFFFu},
        {"2^32", Number::unsigned64(1ull << 32), 1ll << 32, 1ull << 32, 0, 0},
        {"unsigned max", Number::unsigned64(std::numeric_limits<std::uint64_t>::max()), -1,
         std::numeric_limits<std::uint64_t>::max(), -1, 0xFFFFFFFFu},
        {"real 3.9", Number::real(3.9), 3, 3, 3, 3},
        {"real -2.5", Number::real(-2.5), -2, static_cast<std::uint64_t>(-2ll), -2, static_cast<std::uint32_t>(-2)},
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.number.int64Value(), c.int64);
        EXPECT_EQ(c.number.uint64Value(), c.uint64);
        EXPECT_EQ(c.number.int32Value(), c.int32);
        EXPECT_EQ(c.number.uint32Value(), c.uint32);
    }
}

TEST(Number, DoesNotCrashWhenARealIsNotFiniteOrOutOfRange)
{
    // C++ leaves casting such a double to an integer undefined, so only a normal return is
    // required here and the results are thrown away.
    for (const double d : {std::nan(""), std::numeric_limits<double>::infinity(), 1e300, -1e300}) {
        const Number n = Number::real(d);
        (void)n.int64Value();
        (void)n.uint64Value();
        (void)n.int32Value();
        (void)n.uint32Value();
    }
}

TEST(Value, ReadsOnlyTheKindItHolds)
{
    const Value map = Value::fromMap({{QStringLiteral("k"), Value::fromSigned(4)}});
    const Value text = Value::fromText(QStringLiteral("4"));
    const Value boolean = Value::fromBoolean(true);

    EXPECT_NE(map.map(), nullptr);
    EXPECT_EQ(map.array(), nullptr);
    EXPECT_FALSE(map.number());
    // `find` gives a pointer and `number` an optional-like result, so the chained dereference
    // holds only because "k" was stored as a number.
    EXPECT_EQ(map.find(QStringLiteral("k"))->number()->int64Value(), 4);
    EXPECT_EQ(map.find(QStringLiteral("missing")), nullptr);

    EXPECT_FALSE(text.number()) << "a text is not a number";
    EXPECT_EQ(text.find(QStringLiteral("k")), nullptr) << "a text is not a map";
    EXPECT_FALSE(boolean.number()) << "a Boolean is not a number";
    EXPECT_EQ(*boolean.boolean(), true);
    EXPECT_TRUE(Value().isNull());
}

TEST(Value, ComparesDeeply)
{
    // Builds a new array around a new map on each call, so two equal results must have been
    // compared by content.
    const auto make = [](std::int64_t n) {
        return Value::fromArray({Value::fromMap({{QStringLiteral("id"), Value::fromSigned(n)}})});
    };
    EXPECT_EQ(make(1), make(1));
    EXPECT_NE(make(1), make(2));
    EXPECT_NE(Value::fromSigned(1), Value::fromText(QStringLiteral("1")));
}

TEST(RectFromDictionary, NeedsADictionaryWithFourNumbers)
{
    const WorkspaceRect rect{{10, -20}, {300.5, 40}};
    EXPECT_EQ(rectFromDictionary(dictionaryFromRect(rect)), rect);

    // Starts from a valid dictionary and spoils one entry, replacing it or, without a replacement,
    // removing it. A refusal can then only come from that entry.
    const auto without = [](const QString& key, std::optional<Value> replacement) {
        Value::Map entries = *dictionaryFromRect({{1, 2}, {3, 4}}).map();
        if (replacement) {
            entries[key] = *replacement;
        } else {
            entries.erase(key);
        }
        return Value::fromMap(entries);
    };
    EXPECT_FALSE(rectFromDictionary(without(QStringLiteral("Height"), std::nullopt)));
    EXPECT_FALSE(rectFromDictionary(without(QStringLiteral("X"), Value::fromText(QStringLiteral("1")))));
    EXPECT_FALSE(rectFromDictionary(Value::fromArray({})));
    EXPECT_EQ(rectFromDictionary(Value::fromMap({{QStringLiteral("X"), Value::fromSigned(1)},
                                                 {QStringLiteral("Y"), Value::fromSigned(2)},
                                                 {QStringLiteral("Width"), Value::fromUnsigned(3)},
                                                 {QStringLiteral("Height"), Value::fromReal(4)}})),
              (WorkspaceRect{{1, 2}, {3, 4}}))
        << "integers are numbers too";
}

} // namespace
} // namespace sorvan::platform
