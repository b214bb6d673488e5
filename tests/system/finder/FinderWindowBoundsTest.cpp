/*
 * Checks how window bounds are made from an Apple event descriptor or a WorkspaceRect and turned
 * back into a descriptor. Bounds and the QuickDraw rectangle list top, left, bottom, right, while
 * a WorkspaceRect lists x, y, width, height, so the numbers change order between a rectangle and
 * its expected bounds. An empty optional stands for refused input.
 */
#include "platform/AppleEventCodes.h"
#include "platform/QuickDrawRect.h"
#include "system/finder/FinderWindowBounds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>

namespace sorvan {
namespace {

using platform::AppleEventDescriptor;

// The result is dereferenced unchecked, so callers must pass a type and data that give a
// descriptor.
AppleEventDescriptor raw(platform::FourCharCode type, const QByteArray& data)
{
    return *AppleEventDescriptor::withData(type, data);
}

AppleEventDescriptor qdrt(std::int16_t top, std::int16_t left, std::int16_t bottom, std::int16_t right)
{
    return raw(platform::AppleEventType::quickDrawRect, platform::QuickDrawRect{top, left, bottom, right}.data());
}

struct DecodeCase {
    const char* name;
    AppleEventDescriptor descriptor;
    std::optional<FinderWindowBounds> expected;
    const char* description;  // of the decoded bounds
};

void PrintTo(const DecodeCase& c, std::ostream* os)
{
    *os << c.name;
}

class BoundsFromDescriptor : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(BoundsFromDescriptor, AcceptsOnlyANonEmptyEightByteRectangle)
{
    const DecodeCase& c = GetParam();
    const std::optional<FinderWindowBounds> bounds = FinderWindowBounds::fromDescriptor(c.descriptor);
    EXPECT_EQ(bounds, c.expected);
    // Refused input has no bounds to describe, and a null description skips the text check.
    if (bounds && c.description) {
        EXPECT_EQ(bounds->description(), QString::fromUtf8(c.description));
    }
}

// Width is right minus left, 650 - 50 = 600. At the 16-bit ends it is 32767 + 32768 = 65535, which
// no longer fits a signed 16-bit number. Right equal to left is an empty rectangle and is refused,
// as are eight good bytes under another type.
INSTANTIATE_TEST_SUITE_P(
    Finder, BoundsFromDescriptor,
    ::testing::Values(
        DecodeCase{"TopLeftBottomRight", qdrt(100, 50, 400, 650), FinderWindowBounds{100, 50, 400, 650},
                   "x=50, y=100, width=600, height=300"},
        DecodeCase{"EdgesAtTheEndsOfSixteenBits", qdrt(-32768, -32768, 32767, 32767),
                   FinderWindowBounds{-32768, -32768, 32767, 32767}, "x=-32768, y=-32768, width=65535, height=65535"},
        DecodeCase{"SevenBytes", raw("qdrt", qdrt(100, 50, 400, 650).data().left(7)), std::nullopt, nullptr},
        DecodeCase{"TenBytes", raw("qdrt", qdrt(100, 50, 400, 650).data() + QByteArray(2, '\0')), std::nullopt, nullptr},
        DecodeCase{"LeftEqualsRight", qdrt(100, 50, 400, 50), std::nullopt, nullptr},
        DecodeCase{"TopBelowBottom", qdrt(400, 50, 100, 650), std::nullopt, nullptr},
        DecodeCase{"EightBytesOfAnotherType", raw("comp", qdrt(100, 50, 400, 650).data()), std::nullopt, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

struct RectCase {
    const char* name;
    WorkspaceRect rect;
    std::optional<FinderWindowBounds> expected;
};

void PrintTo(const RectCase& c, std::ostream* os)
{
    *os << c.name;
}

class BoundsFromRect : public ::testing::TestWithParam<RectCase> {};

TEST_P(BoundsFromRect, RoundsEachEdgeHalfAwayFromZeroWithinSixteenBits)
{
    EXPECT_EQ(FinderWindowBounds::fromRect(GetParam().rect), GetParam().expected);
}

// Converting NaN or infinity to an integer is undefined in C++, so such a rectangle has to be
// refused before its edges become integers.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Finder, BoundsFromRect,
    ::testing::Values(
        RectCase{"HalfRoundsUp", {10.5, 20.4, 100, 50}, FinderWindowBounds{20, 11, 70, 111}},
        RectCase{"NegativeHalfRoundsAwayFromZero", {-10.5, -20.5, 20, 41}, FinderWindowBounds{-21, -11, 21, 10}},
        RectCase{"BottomAtTheLargestEdge", {0, 32667, 100, 100.4}, FinderWindowBounds{32667, 0, 32767, 100}},
        RectCase{"ReachingFortyThousand", {0, 39900, 100, 100}, std::nullopt},
        RectCase{"HalfBeyondTheLargestEdge", {0, 32667, 100, 100.5}, std::nullopt},
        RectCase{"NaN", {nan, 0, 100, 100}, std::nullopt},
        RectCase{"InfiniteWidth", {0, 0, infinity, 100}, std::nullopt},
        RectCase{"EmptyOnceRounded", {10.2, 0, 0.2, 100}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BoundsDescriptor, IsTheQuickDrawRectangleThatDecodesBack)
{
    // The negative left edge shows that the sign survives the 16-bit form.
    const FinderWindowBounds bounds{25, -300, 900, 1200};
    const std::optional<AppleEventDescriptor> descriptor = bounds.descriptor();
    ASSERT_TRUE(descriptor);
    EXPECT_EQ(descriptor->type(), platform::AppleEventType::quickDrawRect);
    EXPECT_EQ(descriptor->data().size(), 8);
    EXPECT_EQ(FinderWindowBounds::fromDescriptor(*descriptor), bounds);
}

} // namespace
} // namespace sorvan
