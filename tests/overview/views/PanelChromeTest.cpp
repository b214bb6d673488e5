/*
 * Pins the panel's and the toolbar button's look as plain functions of their arguments, with no
 * view made. The major version read from the system text is the kind of number the backdrop rule
 * takes: text that gives no usable number yields 0, and the rule answers 0 with the material
 * backdrop, as it does for 14 and 15.
 */
#include "overview/views/PanelChrome.h"
#include "overview/views/ToolbarButton.h"

#include <gtest/gtest.h>

#include <ostream>

namespace sorvan::test {
namespace {

using Backdrop = PanelChrome::Backdrop;
using Stroke = PanelChrome::Stroke;

// The name becomes part of the test's name, so it must be unique in the table and hold only
// characters GoogleTest accepts there.
struct BackdropCase {
    const char* name;
    bool reduceTransparency;
    int version;
    Backdrop backdrop;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the bytes of the
// struct.
void PrintTo(const BackdropCase& c, std::ostream* os)
{
    *os << c.name;
}

class PanelBackdrop : public ::testing::TestWithParam<BackdropCase> {};

TEST_P(PanelBackdrop, ReduceTransparencyDecidesBeforeTheSystemVersion)
{
    EXPECT_EQ(PanelChrome::backdrop(GetParam().reduceTransparency, GetParam().version), GetParam().backdrop);
}

// The clear backdrop is expected at 26 and 27, material at 15 and below. With transparency
// reduced, 14 and 26 give the same answer, so the version no longer matters.
INSTANTIATE_TEST_SUITE_P(Settings, PanelBackdrop,
                         ::testing::Values(BackdropCase{"Version14", false, 14, Backdrop::material},
                                           BackdropCase{"Version15", false, 15, Backdrop::material},
                                           BackdropCase{"Version26", false, 26, Backdrop::clear},
                                           BackdropCase{"Version27", false, 27, Backdrop::clear},
                                           BackdropCase{"ReducedOn14", true, 14, Backdrop::windowBackground},
                                           BackdropCase{"ReducedOn26", true, 26, Backdrop::windowBackground},
                                           BackdropCase{"UnknownVersion", false, 0, Backdrop::material}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PanelChrome, ReadsTheMajorVersionOfTheSystemText)
{
    EXPECT_EQ(PanelChrome::systemMajorVersion(QStringLiteral("Version 14.5 (Build 23F79)")), 14);
    EXPECT_EQ(PanelChrome::systemMajorVersion(QStringLiteral("Version 26.0 (Build 25A354)")), 26);
    EXPECT_EQ(PanelChrome::systemMajorVersion(QString()), 0);
    // Twenty digits do not fit an int: the result is 0, not a wrapped or cut number.
    EXPECT_EQ(PanelChrome::systemMajorVersion(QStringLiteral("Version 99999999999999999999")), 0);
}

// The second option's stroke wins when both are on: (true, true) gives 0.3 and 1.5, the same as
// (false, true). The floating outline differs in having a stroke even when its option is off.
TEST(PanelChrome, OutlinesThePanelOnlyWithAnAccessibilityOption)
{
    EXPECT_EQ(PanelChrome::panelOutline(false, false), std::nullopt);
    EXPECT_EQ(PanelChrome::panelOutline(true, false), (Stroke{0.14, 1}));
    EXPECT_EQ(PanelChrome::panelOutline(false, true), (Stroke{0.3, 1.5}));
    EXPECT_EQ(PanelChrome::panelOutline(true, true), (Stroke{0.3, 1.5}));
    EXPECT_EQ(PanelChrome::floatingOutline(false), (Stroke{0.14, 1}));
}

// Pressed is the first argument and hovered the second. A button at rest still has a faint fill,
// 0.035.
TEST(ToolbarButtonFill, PressedWinsOverHovered)
{
    EXPECT_DOUBLE_EQ(ToolbarButton::fillOpacity(false, false), 0.035);
    EXPECT_DOUBLE_EQ(ToolbarButton::fillOpacity(false, true), 0.075);
    EXPECT_DOUBLE_EQ(ToolbarButton::fillOpacity(true, true), 0.12);
    EXPECT_DOUBLE_EQ(ToolbarButton::fillOpacity(true, false), 0.12);
}

} // namespace
} // namespace sorvan::test
