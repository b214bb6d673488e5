/*
 * Checks what screenPlacement records about a screen: the visible area as the container, and the
 * name, display identifiers and pixel size by which the screen is recognised later.
 */
#include "CoordinatorFakes.h"
#include "CoordinatorTestSupport.h"

#include "scenes/coordinator/WorkspaceScreenPlacement.h"

#include <limits>

namespace sorvan::test {
namespace {

struct PlacementCase {
    std::string name;
    std::optional<std::uint32_t> screenNumber;
    double width;
    double scale;
    WorkspaceScreenMatchHint hint;
};

void PrintTo(const PlacementCase& c, std::ostream* os)
{
    *os << c.name;
}

class ScreenPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(ScreenPlacement, RecordsTheVisibleAreaAndWhatRecognisesTheScreen)
{
    const PlacementCase& c = GetParam();
    platform::Screen screen;
    screen.frame = {0, 0, c.width, 900};
    // Differs from the full frame in origin and height, so a mix-up of the two would show.
    screen.visibleFrame = {0, 40, c.width, 835};
    platform::Value::Map description;
    // Without a number the key is left out altogether, not set to zero.
    if (c.screenNumber) {
        description[platform::ScreenDeviceKey::screenNumber] = platform::Value::fromUnsigned(*c.screenNumber);
    }
    screen.deviceDescription = platform::Value::fromMap(description);
    screen.localizedName = QStringLiteral("Studio Display");
    screen.backingScaleFactor = c.scale;

    const WorkspacePlacementDefinition placement = screenPlacement(screen, NumberedDisplays());

    EXPECT_EQ(placement.containerSize, screen.visibleFrame.size);
    // The anchor is relative to the container, hence zero although the visible area starts at y =
    // 40.
    EXPECT_EQ(placement.normalizedAnchor, (WorkspacePoint{0, 0}));
    EXPECT_EQ(placement.capturedVisibleFrame, screen.visibleFrame);
    EXPECT_EQ(placement.screenMatchHint, c.hint);
}

const QString name = QStringLiteral("Studio Display");

// Pixels are the full frame times the scale, cut to whole numbers: 1001 × 1.5 = 1501.5 gives 1501,
// and 900 × 1.5 gives 1350. A scale that is not a number leaves both sizes empty.
INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenPlacement,
    ::testing::Values(PlacementCase{"Numbered", 7, 1440, 2, {name, 107, 207, 307, 2880, 1800}},
                      PlacementCase{"WithoutNumberIsDisplayZero", std::nullopt, 1440, 2, {name, 0, 0, 0, 2880, 1800}},
                      PlacementCase{"PixelsTruncated", 1, 1001, 1.5, {name, 101, 201, 301, 1501, 1350}},
                      PlacementCase{"PixelsThatAreNoNumberAreLeftOut", 1, 1440, std::numeric_limits<double>::quiet_NaN(),
                                    {name, 101, 201, 301, std::nullopt, std::nullopt}}),
    CaseName());

} // namespace
} // namespace sorvan::test
