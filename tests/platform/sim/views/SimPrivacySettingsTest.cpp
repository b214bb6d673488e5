/*
 * Opens the simulated privacy page by link and compares its switch with the desktop's
 * accessibility trust in both directions. Its appearance is then measured from grabbed pixels, in
 * light and dark, for the switch's contrast and for the focus ring. Links and trust changes made
 * outside the page are followed by a run of the virtual loop before the page is examined. The
 * placement cases need no page or desktop, since they call a static function with plain
 * rectangles.
 */
#include "platform/sim/views/SimPrivacySettings.h"

#include "foundation/VirtualLoop.h"
#include "platform/SystemWorkspace.h"
#include "platform/sim/testing/SimDesktopHarness.h"
#include "platform/sim/views/SimSwitch.h"
#include "views/testing/ViewTest.h"

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace sorvan::sim {
namespace {

// The system's settings page over a desktop that has not allowed the program yet.
class SimPrivacySettingsTest : public views::ViewTest {
protected:
    // The settings are built in the body, after trust is withdrawn, so the page starts from a
    // desktop that has not allowed the program. They are declared last and so destroyed before the
    // harness and loop they use.
    SimPrivacySettingsTest() : harness(SimDesktopHarness::twoDisplaysWithMenuBar())
    {
        harness.desktop().setAccessibilityTrusted(false);
        settings.emplace(harness.desktop().shared_from_this(), loop.executor(), QStringLiteral("Sorvan"),
                         SimDesktopTexts(), [](QWidget& window) { window.show(); });
    }

    void open(const char* link)
    {
        harness.system().workspace->openURL(QUrl(QString::fromLatin1(link)));
        // Lets whatever the link queued on the loop finish, so callers can check the page
        // directly.
        loop.runUntilIdle();
    }

    VirtualLoop loop;
    SimDesktopHarness harness;
    std::optional<SimPrivacySettings> settings;
};

TEST_F(SimPrivacySettingsTest, OpensForItsOwnLinkOnlyAndItsSwitchIsTheSystemsTrust)
{
    // Differs from the page's own link only after the question mark, and comes first because a
    // page already open would hide a wrong match.
    open("x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture");
    EXPECT_FALSE(settings->isVisible()) << "another page's link";

    open("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility");
    ASSERT_TRUE(settings->isVisible());
    EXPECT_FALSE(settings->applicationSwitch()->isChecked());

    // Trust is checked without running the loop, so the click itself must change it. The opposite
    // direction, from desktop to switch, does get a loop run first.
    settings->applicationSwitch()->click();
    EXPECT_TRUE(harness.desktop().isAccessibilityTrusted()) << "allowed at once";

    // Taken back elsewhere (a script, a reset): the switch follows.
    harness.desktop().setAccessibilityTrusted(false);
    loop.runUntilIdle();
    EXPECT_FALSE(settings->applicationSwitch()->isChecked());
}

// The one control a first run must find stands out from the window in either appearance, on
// or off: its track differs from the ground by 3:1 at least.
class SimPrivacySettingsLook : public SimPrivacySettingsTest,
                               public ::testing::WithParamInterface<views::Appearance> {};

TEST_P(SimPrivacySettingsLook, TheSwitchStandsOutFromTheWindow)
{
    open("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility");
    show(*settings, GetParam());
    QCheckBox& toggle = *settings->applicationSwitch();
    for (const bool on : {false, true}) {
        toggle.setChecked(on);
        const QImage window = settings->grab().toImage();
        // The grab covers the whole page, so the switch's corner is mapped into page coordinates.
        // They serve directly as pixel positions, which presumes one pixel per unit. The sample
        // sits at x 10 when on and 34 when off because the knob changes ends.
        const QPoint corner = toggle.mapTo(&*settings, QPoint(0, 0));
        // Between the track's round end and its knob, on its middle line.
        const QColor track = window.pixelColor(corner + QPoint(on ? 10 : 34, toggle.height() / 2));
        const QColor ground = window.pixelColor(corner + QPoint(toggle.width() + 4, 2));
        // Matching the exact track colour first proves the sample missed the knob, so the ratio
        // below really measures the track.
        EXPECT_EQ(track, on ? SimSwitch::onTrack() : SimSwitch::offTrack()) << (on ? "on" : "off");
        EXPECT_GE(views::contrastRatio(track, ground), 3.0) << (on ? "on" : "off");
    }
    screenshot(*settings, GetParam() == views::Appearance::dark ? QStringLiteral("dark") : QStringLiteral("light"));
}

// The keyboard's place shows as the blue 2 px ring of the program's windows, visible in either
// appearance: around the switch as the page opens, around Done after a Tab.
TEST_P(SimPrivacySettingsLook, TheFocusShowsAsTheBlueRing)
{
    open("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility");
    show(*settings, GetParam());
    settings->activateWindow();
    QApplication::processEvents();
    // Without window focus the ring checks would say nothing about the page, so the test stops
    // here.
    ASSERT_EQ(QGuiApplication::focusWindow(), settings->windowHandle());
    const QColor ring = views::systemColor(views::SystemColor::blue, GetParam());
    constexpr int width = 2;
    constexpr int gap = 1;
    ASSERT_EQ(settings->focusWidget(), settings->applicationSwitch());
    EXPECT_GE(shareAround(settings->grab().toImage(), *settings->applicationSwitch(), gap, width + gap, ring), 0.6)
        << "no ring around the switch";

    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    // Sent straight to the switch and handled before the call returns, so the focus can be checked
    // on the next line.
    QApplication::sendEvent(settings->applicationSwitch(), &tab);
    ASSERT_EQ(settings->focusWidget(), settings->doneButton());
    QApplication::processEvents();
    const QImage window = settings->grab().toImage();
    EXPECT_GE(shareAround(window, *settings->doneButton(), gap, width + gap, ring), 0.6) << "no ring around Done";
    // Moving the focus must also remove the old ring; a little blue, under a tenth, is tolerated.
    EXPECT_LT(shareAround(window, *settings->applicationSwitch(), gap, width + gap, ring), 0.1)
        << "the switch keeps a ring";
    screenshot(*settings, GetParam() == views::Appearance::dark ? QStringLiteral("done-focused-dark")
                                                                 : QStringLiteral("done-focused-light"));
}

INSTANTIATE_TEST_SUITE_P(Appearances, SimPrivacySettingsLook,
                         ::testing::Values(views::Appearance::light, views::Appearance::dark),
                         [](const auto& info) {
                             return std::string(info.param == views::Appearance::dark ? "Dark" : "Light");
                         });

// Where the page opens over the desktop's window of 1400 × 900: a page of 400 × 300 centred,
// unless it would cover the window whose button opened it; then beside that window.
struct PlacementCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    std::optional<QRect> asking;
    QRect expected;
};

void PrintTo(const PlacementCase& c, std::ostream* os)
{
    *os << c.name;
}

class SimPrivacySettingsPlacement : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(SimPrivacySettingsPlacement, OpensBesideTheWindowThatAskedRatherThanOverIt)
{
    const QRect placed = SimPrivacySettings::placement(QSize(400, 300), QRect(0, 0, 1400, 900), GetParam().asking);
    EXPECT_EQ(placed, GetParam().expected);
    // The centred position is exempt because it is also the fallback when neither side has room,
    // where overlapping the asking window is accepted.
    if (GetParam().asking && placed != QRect(499, 299, 400, 300))
        EXPECT_FALSE(placed.intersects(*GetParam().asking));
}

// The area's centre is (699, 449), as QRect's right edge is 1399; less half the page this gives
// (499, 299). Beside a window the gap is 12: 450 + 420 + 12 = 882 on the right. From 700 that
// would end at 1532, past 1400, so the page goes left to 700 - 12 - 400 = 288. Its height follows
// the window's centre, 439 - 150 = 289, and is held to the area: 609 becomes 600.
INSTANTIATE_TEST_SUITE_P(
    Windows, SimPrivacySettingsPlacement,
    ::testing::Values(PlacementCase{"NobodyAskedCentred", std::nullopt, QRect(499, 299, 400, 300)},
                      PlacementCase{"AskedFromAWindowAsideCentred", QRect(1100, 20, 280, 600), QRect(499, 299, 400, 300)},
                      PlacementCase{"SettingsInTheMiddleRightOfIt", QRect(450, 250, 420, 380), QRect(882, 289, 400, 300)},
                      PlacementCase{"NoRoomRightLeftOfIt", QRect(700, 250, 420, 380), QRect(288, 289, 400, 300)},
                      PlacementCase{"KeptWithinTheAreaLevelWithIt", QRect(450, 560, 420, 400), QRect(882, 600, 400, 300)},
                      PlacementCase{"NoRoomEitherSideCentred", QRect(200, 100, 1000, 700), QRect(499, 299, 400, 300)}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::sim
