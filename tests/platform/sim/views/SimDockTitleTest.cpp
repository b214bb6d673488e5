#include "platform/sim/SimCaptureFrame.h"
#include "platform/sim/views/SimDesktopDrawing.h"
#include "views/Appearance.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace sorvan::sim {
namespace {

struct GroundCase {
    const char* name;
    QColor ground;
};

void PrintTo(const GroundCase& c, std::ostream* os)
{
    *os << c.name;
}

class DockTitle : public ::testing::TestWithParam<GroundCase> {};

// A Dock entry's title reads on its colour, a pale one included, where white on pale yellow
// could not be read.
TEST_P(DockTitle, ReadsOnItsGround)
{
    const QColor ground = GetParam().ground;
    EXPECT_GE(views::contrastRatio(titleColourOn(ground), ground), 4.5);
}

INSTANTIATE_TEST_SUITE_P(Grounds, DockTitle,
                         ::testing::Values(GroundCase{"PaleYellow", QColor(0xf6, 0xe8, 0x9c)},
                                           GroundCase{"White", QColor(Qt::white)},
                                           GroundCase{"MidGrey", QColor(0x80, 0x80, 0x80)},
                                           GroundCase{"DeepBlue", QColor(0x1a, 0x3c, 0x8c)},
                                           GroundCase{"Black", QColor(Qt::black)},
                                           GroundCase{"WhereBothAreClosest", QColor(0x76, 0x76, 0x76)}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every application's colour, as the desktop gives it from its identifier.
TEST(DockTitleOfEveryApplication, ReadsOnItsColour)
{
    for (int index = 0; index < 500; ++index) {
        SimProcess owner;
        owner.bundleIdentifier = QStringLiteral("com.example.app%1").arg(index);
        const QColor ground = QColor::fromRgb(simApplicationColour(owner));
        EXPECT_GE(views::contrastRatio(titleColourOn(ground), ground), 4.5) << ground.name().toStdString();
    }
}

} // namespace
} // namespace sorvan::sim
