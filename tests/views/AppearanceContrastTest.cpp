/*
 * Checks the contrast ratio of two colours and the function that moves a text colour until it
 * reads on a given ground. The first test pins the ratio to known values, and the table then uses
 * that ratio to judge the adjusted colours.
 */
#include "views/Appearance.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace sorvan::views {
namespace {

TEST(ContrastRatio, SpansOneToTwentyOneWhicheverComesFirst)
{
    // Luminance runs from 0 to 1 and 0.05 is added to both sides, so the extreme is (1 + 0.05) /
    // (0 + 0.05) = 21.
    EXPECT_NEAR(contrastRatio(Qt::black, Qt::white), 21.0, 1e-6);
    EXPECT_NEAR(contrastRatio(Qt::white, Qt::black), 21.0, 1e-6);
    EXPECT_NEAR(contrastRatio(QColor(0x77, 0x77, 0x77), QColor(0x77, 0x77, 0x77)), 1.0, 1e-6);
    // A known pair: mid grey on white just reaches 4.5.
    EXPECT_NEAR(contrastRatio(QColor(0x76, 0x76, 0x76), Qt::white), 4.54, 0.01);
}

struct LegibleCase {
    const char* name;
    QColor text;
    QColor ground;
};

std::ostream& operator<<(std::ostream& out, const LegibleCase& c)
{
    return out << c.name;
}

class LegibleOn : public ::testing::TestWithParam<LegibleCase> {};

// The result reads on the ground, written out as the 8-bit colour a style sheet gets, and a
// colour that already reads is left as it is.
TEST_P(LegibleOn, ReachesTheRatioMovingNoFurtherThanNeeded)
{
    const LegibleCase& c = GetParam();
    const QColor result = legibleOn(c.text, c.ground);
    // name() drops the alpha and keeps 8 bits per channel, so the ratio must survive that
    // rounding.
    EXPECT_GE(contrastRatio(QColor(result.name()), c.ground), 4.5) << result.name().toStdString();
    // A see-through colour takes the other branch whatever its ratio, and its result must stay
    // below 5.0.
    if (contrastRatio(c.text, c.ground) >= 4.5 && c.text.alpha() == 255)
        EXPECT_EQ(result.name(), c.text.name());
    else
        EXPECT_LT(contrastRatio(result, c.ground), 5.0) << "moved further than needed: " << result.name().toStdString();
}

// The pairs need moves in both directions: white on white starts at 1 and must darken, while on
// the near-black ground even pure black reaches only about 1.3, so the blue must lighten.
INSTANTIATE_TEST_SUITE_P(
    Pairs, LegibleOn,
    ::testing::Values(
        LegibleCase{"OrangeOnLightGrey", systemColor(SystemColor::orange, Appearance::light),
                    systemPalette(Appearance::light).color(QPalette::Window)},
        LegibleCase{"OrangeOnDarkGround", systemColor(SystemColor::orange, Appearance::dark),
                    systemPalette(Appearance::dark).color(QPalette::Window)},
        LegibleCase{"DarkBlueOnNearBlack", QColor(0x20, 0x30, 0x60), QColor(0x1E, 0x1E, 0x1E)},
        LegibleCase{"WhiteOnWhite", Qt::white, Qt::white},
        LegibleCase{"HalfSeeThroughBlackOnWhite", QColor(0, 0, 0, 60), Qt::white},
        LegibleCase{"AlreadyLegible", QColor(0x1D, 0x1D, 0x1F), QColor(0xEC, 0xEC, 0xEC)}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::views
