#include "ProgramEndToEnd.h"

#include "app/program/SorvanProgram.h"
#include "app/settings/SettingsView.h"
#include "foundation/LogCapture.h"
#include "foundation/LogCategories.h"
#include "localisation/L10n.h"
#include "overview/views/AccessibilityPermissionPanel.h"
#include "overview/views/BorderedButton.h"
#include "platform/sim/views/SimPrivacySettings.h"
#include "views/theme/SorvanTextActionButton.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace sorvan::test {
namespace {

// A first run on a system that has not yet allowed Sorvan to control the computer: the drawer
// explains the permission and leads to the system's settings, where the person allows it.
class ProgramAccessibilityPermission : public ProgramEndToEnd {
protected:
    void startUntrusted()
    {
        ProgramSetup setup = defaultSetup();
        setup.desktop.accessibilityTrusted = false;
        startShowing(std::move(setup));
        clickStatusItem();
        ASSERT_TRUE(drawer().isVisible());
        ASSERT_NE(console(), nullptr);
    }

    AccessibilityPermissionPanel& panel() const { return *console()->accessibilityPanel(); }
    bool drawerShowsItsContent() const
    {
        return drawer().isVisible() && !panel().isVisible() && console()->tab(OverviewCategory::application)->isVisible();
    }
    QString stillNotAllowed() const
    {
        return L10n::text(L10n::Message(
            QStringLiteral("仍未获得权限：请在系统设置 → 隐私与安全性 → 辅助功能中打开 Sorvan，然后再检测一次。")));
    }
    // Reopens the drawer when it went away while the person was in the system's settings.
    void backToTheDrawer()
    {
        if (!drawer().isVisible())
            clickStatusItem();
        ASSERT_TRUE(drawer().isVisible());
    }
};

TEST_F(ProgramAccessibilityPermission, AllowedInTheSystemsSettingsTheDrawerShowsItsContent)
{
    const LogCapture log;
    startUntrusted();
    ASSERT_TRUE(panel().isVisible()) << "the drawer asks for the permission";

    // Checked before anything was allowed: the panel says so in words, and the log what it did.
    clickOn(*panel().recheckButton());
    ASSERT_TRUE(panel().answerLabel()->isVisible()) << "the re-check answers";
    EXPECT_EQ(panel().answerLabel()->text(), stillNotAllowed());
    EXPECT_FALSE(log.texts(lcDrawerPanel()).filter(QStringLiteral("trusted=false")).isEmpty())
        << log.texts(lcDrawerPanel()).join(u'\n').toStdString();

    clickOn(*panel().openSettingsButton());
    sim::SimPrivacySettings* settings = program->privacySettings();
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(settings->isVisible()) << "the system's settings open at their accessibility page";
    EXPECT_EQ(settings->applicationSwitch()->text(), QStringLiteral("Sorvan"));
    EXPECT_FALSE(settings->applicationSwitch()->isChecked());
    EXPECT_FALSE(log.texts(lcWorkspaceControl()).filter(QStringLiteral("accessibility permission requested")).isEmpty())
        << log.texts(lcWorkspaceControl()).join(u'\n').toStdString();
    screenshotOfTheScreen(QStringLiteral("accessibility-settings-open"));

    clickOn(*settings->applicationSwitch());
    EXPECT_TRUE(settings->applicationSwitch()->isChecked());
    clickOn(*settings->doneButton());
    EXPECT_FALSE(settings->isVisible());

    backToTheDrawer();
    if (panel().isVisible())
        clickOn(*panel().recheckButton());
    EXPECT_TRUE(drawerShowsItsContent());
    openTab(OverviewCategory::application);
    EXPECT_FALSE(windowCardTitles().isEmpty()) << "the drawer lists the windows";
    screenshotOfTheScreen(QStringLiteral("accessibility-allowed"));
}

// Settings stays open beside the system's settings: it follows the switch there, as it is
// turned, without a second press of "Grant Access".
TEST_F(ProgramAccessibilityPermission, SettingsTurnsToGrantedWhileShown)
{
    startUntrusted();
    QWidget* window = chooseSettingsInTheDrawersMenu();
    ASSERT_NE(window, nullptr);
    SettingsView* settings = window->findChild<SettingsView*>();
    ASSERT_NE(settings, nullptr);
    ASSERT_TRUE(settings->grantButton().isVisible());

    clickOn(settings->grantButton());
    sim::SimPrivacySettings* system = program->privacySettings();
    ASSERT_TRUE(system->isVisible()) << "the system's settings open at their accessibility page";
    clickOn(*system->applicationSwitch());
    ASSERT_TRUE(program->desktop()->isAccessibilityTrusted());
    ASSERT_TRUE(window->isVisible());
    EXPECT_TRUE(settings->isAccessibilityAuthorized());
    EXPECT_FALSE(settings->grantButton().isVisible()) << "Settings still offers \"Grant Access\"";
    screenshotOfTheScreen(QStringLiteral("accessibility-settings-granted-while-shown"));

    // Taken away again there: Settings offers the button again.
    clickOn(*system->applicationSwitch());
    EXPECT_FALSE(settings->isAccessibilityAuthorized());
    EXPECT_TRUE(settings->grantButton().isVisible());
}

// "Still not allowed" answers one re-check: once the permission changed, the panel never
// shows it again as if it were the answer to a later question.
TEST_F(ProgramAccessibilityPermission, TheDrawerForgetsAnEarlierStillNotAllowed)
{
    startUntrusted();
    clickOn(*panel().recheckButton());
    ASSERT_TRUE(panel().answerLabel()->isVisible()) << "the re-check answers";

    // Allowed by way of Settings' "Grant Access", the drawer's own button untouched.
    program->desktop()->setAccessibilityTrusted(true);
    loop.runUntilIdle();
    backToTheDrawer();
    EXPECT_TRUE(drawerShowsItsContent()) << "the drawer follows the permission";

    // Taken away later, and the drawer opened again: the panel is back, asking afresh.
    program->desktop()->setAccessibilityTrusted(false);
    loop.runUntilIdle();
    if (drawer().isVisible())
        clickStatusItem();
    ASSERT_FALSE(drawer().isVisible());
    clickStatusItem();
    ASSERT_TRUE(drawer().isVisible());
    ASSERT_TRUE(panel().isVisible());
    EXPECT_FALSE(panel().answerLabel()->isVisible()) << "the earlier answer still shows";
    screenshotOfTheScreen(QStringLiteral("accessibility-taken-away"));
}

} // namespace
} // namespace sorvan::test
