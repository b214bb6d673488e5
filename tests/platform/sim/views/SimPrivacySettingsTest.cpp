#include "platform/sim/views/SimPrivacySettings.h"

#include "foundation/VirtualLoop.h"
#include "platform/SystemWorkspace.h"
#include "platform/sim/testing/SimDesktopHarness.h"
#include "views/testing/ViewTest.h"

#include <QCheckBox>
#include <QUrl>

#include <gtest/gtest.h>

namespace sorvan::sim {
namespace {

// The system's settings page over a desktop that has not allowed the program yet.
class SimPrivacySettingsTest : public views::ViewTest {
protected:
    SimPrivacySettingsTest() : harness(SimDesktopHarness::twoDisplaysWithMenuBar())
    {
        harness.desktop().setAccessibilityTrusted(false);
        settings.emplace(harness.desktop().shared_from_this(), loop.executor(), QStringLiteral("Sorvan"),
                         SimDesktopTexts(), [](QWidget& window) { window.show(); });
    }

    void open(const char* link)
    {
        harness.system().workspace->openURL(QUrl(QString::fromLatin1(link)));
        loop.runUntilIdle();
    }

    VirtualLoop loop;
    SimDesktopHarness harness;
    std::optional<SimPrivacySettings> settings;
};

TEST_F(SimPrivacySettingsTest, OpensForItsOwnLinkOnlyAndItsSwitchIsTheSystemsTrust)
{
    open("x-apple.systempreferences:com.apple.preference.security?Privacy_ScreenCapture");
    EXPECT_FALSE(settings->isVisible()) << "another page's link";

    open("x-apple.systempreferences:com.apple.preference.security?Privacy_Accessibility");
    ASSERT_TRUE(settings->isVisible());
    EXPECT_FALSE(settings->applicationSwitch()->isChecked());

    settings->applicationSwitch()->click();
    EXPECT_TRUE(harness.desktop().isAccessibilityTrusted()) << "allowed at once";

    // Taken back elsewhere (a script, a reset): the switch follows.
    harness.desktop().setAccessibilityTrusted(false);
    loop.runUntilIdle();
    EXPECT_FALSE(settings->applicationSwitch()->isChecked());
}

} // namespace
} // namespace sorvan::sim
