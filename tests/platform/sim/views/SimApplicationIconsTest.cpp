/*
 * Checks the icons drawn for simulated applications: which bundle identifiers get one, which sizes
 * are refused and what a few pixels hold. Both tests change the simulated desktop first and then
 * ask the icon source that looks at it, so an answer follows the desktop as it stands at the time
 * of the call.
 */
#include "platform/sim/SimCaptureFrame.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/testing/SimDesktopHarness.h"
#include "platform/sim/views/SimApplicationIcons.h"
#include "views/testing/ViewTest.h"

#include <QColor>

namespace sorvan::sim {
namespace {

class SimApplicationIconsTest : public views::ViewTest {
protected:
    SimDesktopHarness sim{SimDesktopHarness::twoDisplaysWithMenuBar()};
    // The shared pointer has an empty deleter because the harness owns the desktop. The harness
    // must stay declared before this member, so that the desktop is built first and destroyed
    // last.
    SimApplicationIcons icons{std::shared_ptr<SimDesktop>(&sim.desktop(), [](SimDesktop*) {})};
};

TEST_F(SimApplicationIconsTest, DrawsRunningAndInstalledApplicationsInTheirColour)
{
    sim.launchApp(QStringLiteral("com.example.notes"));
    SimInstalledApplication mail;
    mail.bundleIdentifier = QStringLiteral("com.example.mail");
    mail.path = QStringLiteral("/Applications/Mail.app");
    mail.displayName = QStringLiteral("Mail.app");
    mail.processName = QStringLiteral("Mail");
    sim.desktop().installApplication(mail);

    for (const QString& id : {QStringLiteral("com.example.notes"), QStringLiteral("com.example.mail")}) {
        SCOPED_TRACE(id.toStdString());
        const std::optional<platform::ScreenCaptureImage> icon = icons.icon(id, 64);
        ASSERT_TRUE(icon.has_value());
        EXPECT_EQ(icon->width(), 64);
        EXPECT_EQ(icon->height(), 64);
        // Only the bundle identifier is filled in, and the colour computed from it must match the
        // icon's.
        SimProcess owner;
        owner.bundleIdentifier = id;
        EXPECT_EQ(icon->pixel(10, 32), 0xFF000000u | simApplicationColour(owner)) << "the ground";
        EXPECT_EQ(icon->pixel(0, 0), 0u) << "the rounded corner is transparent";
    }
}

TEST_F(SimApplicationIconsTest, KnowsNoIconForAnUnknownOrQuitApplicationOrABadSize)
{
    const SimProcess app = sim.launchApp(QStringLiteral("com.example.notes"));
    EXPECT_EQ(icons.icon(QStringLiteral("com.example.unknown"), 64), std::nullopt);
    EXPECT_EQ(icons.icon(QStringLiteral("com.example.notes"), 0), std::nullopt);
    EXPECT_EQ(icons.icon(QStringLiteral("com.example.notes"), -3), std::nullopt);
    EXPECT_EQ(icons.icon(QStringLiteral("com.example.notes"), SimApplicationIcons::maximumSide + 1), std::nullopt);
    // The application was launched but never installed, so ending its process leaves nothing to
    // find it by.
    sim.desktop().terminateProcess(app.pid);
    EXPECT_EQ(icons.icon(QStringLiteral("com.example.notes"), 64), std::nullopt);
}

} // namespace
} // namespace sorvan::sim
