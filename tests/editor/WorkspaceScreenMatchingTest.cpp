/*
 * Checks how a hint finds its screen in a list. Helpers build screens and hints; screenMatchesHint
 * judges one pair, with NumberedDisplays to supply a display's serial and vendor, and
 * firstScreenMatchingHint returns the index of the first screen that fits. A hint with a serial is
 * judged by serial and vendor, any other by name and pixel size.
 */
#include "editor/WorkspaceScreenMatching.h"

#include "CoordinatorFakes.h"
#include "CoordinatorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace sorvan::test {
namespace {

// Width and height are sizes before scaling; the pixels a hint is compared with come from
// multiplying them by the scale, as in 1512 × 2 = 3024. The display number goes into the device
// description, the one place here that ties the screen to a serial and vendor.
platform::Screen screen(std::uint32_t display, const QString& name, double width, double height, double scale)
{
    platform::Screen screen;
    screen.frame = WorkspaceRect(0, 0, width, height);
    screen.visibleFrame = screen.frame;
    platform::Value::Map description;
    description[platform::ScreenDeviceKey::screenNumber] = platform::Value::fromUnsigned(display);
    screen.deviceDescription = platform::Value::fromMap(std::move(description));
    screen.localizedName = name;
    screen.backingScaleFactor = scale;
    return screen;
}

WorkspaceScreenMatchHint hint(std::optional<std::uint32_t> serial, std::optional<std::uint32_t> vendor,
                              std::optional<QString> name, std::optional<std::int64_t> width,
                              std::optional<std::int64_t> height)
{
    WorkspaceScreenMatchHint hint;
    hint.serialNumber = serial;
    hint.vendorNumber = vendor;
    hint.displayName = std::move(name);
    hint.pixelWidth = width;
    hint.pixelHeight = height;
    hint.modelNumber = 99;  // never compared
    return hint;
}

const QString kStudio = QStringLiteral("Studio Display");
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

struct HintCase {
    const char* name;
    platform::Screen screen;
    WorkspaceScreenMatchHint hint;
    bool expected;
};

void PrintTo(const HintCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScreenMatchHint : public ::testing::TestWithParam<HintCase> {};

TEST_P(ScreenMatchHint, MatchesBySerialOrElseByNameAndPixels)
{
    EXPECT_EQ(screenMatchesHint(GetParam().screen, GetParam().hint, NumberedDisplays()), GetParam().expected);
}

// A serial of 0 counts as none and falls back to name and pixels, but a real one does not: display
// 1 fails the hint for serial 302 though its name and size fit. Pixels are cut, not rounded, so
// 982.9 gives 982. The last three rows have sizes that no 64-bit integer can hold; their hints use
// 0 and the largest integer, values an unchecked conversion could yield, and must still not match.
INSTANTIATE_TEST_SUITE_P(
    WorkspaceScreenMatching, ScreenMatchHint,
    ::testing::Values(
        HintCase{"SerialAndVendor", screen(2, kStudio, 1512, 982, 2),
                 hint(302, 102, std::nullopt, std::nullopt, std::nullopt), true},
        HintCase{"SerialWithAnotherVendor", screen(2, kStudio, 1512, 982, 2),
                 hint(302, 101, std::nullopt, std::nullopt, std::nullopt), false},
        HintCase{"SerialWithoutVendor", screen(2, kStudio, 1512, 982, 2),
                 hint(302, std::nullopt, std::nullopt, std::nullopt, std::nullopt), false},
        HintCase{"ASetSerialNeverFallsBack", screen(1, kStudio, 1512, 982, 2),
                 hint(302, 102, kStudio, 3024, 1964), false},
        HintCase{"SerialZeroFallsBackToNameAndPixels", screen(1, kStudio, 1512, 982, 2),
                 hint(0, 0, kStudio, 3024, 1964), true},
        HintCase{"NoSerialNameAndPixels", screen(2, kStudio, 1512, 982, 2),
                 hint(std::nullopt, std::nullopt, kStudio, 3024, 1964), true},
        HintCase{"PixelsTruncated", screen(2, kStudio, 1512.4, 982.9, 1),
                 hint(std::nullopt, std::nullopt, kStudio, 1512, 982), true},
        HintCase{"AnotherName", screen(2, QStringLiteral("Built-in"), 1512, 982, 2),
                 hint(0, 0, kStudio, 3024, 1964), false},
        HintCase{"OnePixelOff", screen(2, kStudio, 1512, 982, 2), hint(0, 0, kStudio, 3024, 1963), false},
        HintCase{"NoPixelHeight", screen(2, kStudio, 1512, 982, 2), hint(0, 0, kStudio, 3024, std::nullopt), false},
        HintCase{"NoName", screen(2, kStudio, 1512, 982, 2), hint(0, 0, std::nullopt, 3024, 1964), false},
        HintCase{"ScaleNotANumber", screen(2, kStudio, 1512, 982, nan), hint(0, 0, kStudio, 0, 0), false},
        HintCase{"InfiniteWidth", screen(2, kStudio, infinity, 982, 2),
                 hint(0, 0, kStudio, std::numeric_limits<std::int64_t>::max(), 1964), false},
        HintCase{"WidthBeyondSixtyFourBits", screen(2, kStudio, 1e300, 982, 2),
                 hint(0, 0, kStudio, std::numeric_limits<std::int64_t>::max(), 1964), false}),
    CaseName());

TEST(WorkspaceScreenMatching, TheFirstMatchingScreenWins)
{
    // Displays 2 and 3 both fit the hint, so the answer shows that order decides. It is 1, the
    // position in the list and not the display number.
    const std::vector<platform::Screen> screens{screen(1, QStringLiteral("Built-in"), 1440, 900, 2),
                                                screen(2, kStudio, 1512, 982, 2), screen(3, kStudio, 1512, 982, 2)};
    const NumberedDisplays displays;
    EXPECT_EQ(firstScreenMatchingHint(screens, hint(0, 0, kStudio, 3024, 1964), displays), 1);
    // No screen here is 1 × 1 pixels, so there is no index to give.
    EXPECT_EQ(firstScreenMatchingHint(screens, hint(0, 0, kStudio, 1, 1), displays), std::nullopt);
}

} // namespace
} // namespace sorvan::test
