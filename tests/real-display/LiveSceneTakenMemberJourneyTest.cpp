// A window of the live Scene taken by another Scene's apply, seen on the screen.
#include "LiveSceneTest.h"
#include "WindowKind.h"

#include <QRegularExpression>

#include <algorithm>

namespace sorvan::test {
namespace {

class LiveSceneTakenMemberJourney : public LiveSceneTest {};

// "Writing and Browsing" applied from the drawer lays Safari into its own tile: the live Scene
// lets the window go and frees its pane, instead of keeping a header over a hole.
TEST_F(LiveSceneTakenMemberJourney, AMemberAnotherScenesApplyTookLeavesItsPaneFree)
{
    const auto scene = startWithSafari();
    ASSERT_TRUE(scene);
    const qsizetype mark = sorvan().lineCount();
    ASSERT_TRUE(clickTheScenesCard()) << "the Scene's card did not show";
    const QString applied =
        sorvan().waitForLine(QRegularExpression(QStringLiteral("WorkspaceApply: apply complete")), mark);
    ASSERT_FALSE(applied.isEmpty()) << "the Scene was not applied";

    const QString movedOut = sorvan().waitForLine(
        QRegularExpression(QStringLiteral("WorkspaceSession: member moved out pane=\\S+ app=com.apple.Safari")), mark);
    EXPECT_FALSE(movedOut.isEmpty()) << "the live Scene kept Safari's pane";
    EXPECT_TRUE(sorvan().lines().mid(mark).filter(QStringLiteral("member nudged")).isEmpty())
        << "Safari was fitted back, against the other Scene";

    // The drawer away: the freed pane is drawn as the panel's, not as a hole onto the windows
    // the other Scene laid out below it. Or the panel went behind those windows whole, as a
    // window does when others come forward: it went there when the session let Safari go
    // before Safari's application came forward, which did not bring the panel along then.
    x().glideTo(statusItem());
    x().click();
    ASSERT_TRUE(waitForWindowGone(WindowKind::isDrawer));
    const QRect pane = display().toScreen(scene->pane.adjusted(60, 60, -60, -60));
    const QRect panel = display().toScreen(scene->panel);
    QImage seen;
    const auto below = [&](const QImage& screen) -> double {
        return std::max({shareOf(screen, pane, colourOf(QStringLiteral("com.apple.Safari"))),
                         shareOf(screen, pane, colourOf(QStringLiteral("com.apple.TextEdit"))),
                         shareOf(screen, pane, colourOf(QStringLiteral("com.apple.finder")))});
    };
    const auto behindTheApplied = [&](const QImage& screen) -> double {
        return shareOf(screen, panel, colourOf(QStringLiteral("com.apple.Safari")))
            + shareOf(screen, panel, colourOf(QStringLiteral("com.apple.TextEdit")));
    };
    bool panelInFront = false;
    EXPECT_TRUE(waitForScreen(
        [&](const QImage& screen) {
            panelInFront = below(screen) < 0.1;
            return panelInFront || behindTheApplied(screen) > 0.95;
        },
        &seen))
        << "another application's window shows through the freed pane over " << below(seen) << " of it";
    screenshot(QStringLiteral("pane-freed"));
    if (!panelInFront) {
        // Behind them whole: where the panel's title strip and its freed pane lie, the other
        // Scene's windows are drawn in their own colours, and none of the panel's white shows
        // through anywhere along the strip.
        const QRect titleStrip = display().toScreen(QRectF(scene->panel.left() + 20, scene->panel.top() + 8,
                                                           scene->panel.width() - 40, 20));
        const auto applied = [&](const QRect& area) {
            return shareOf(seen, area, colourOf(QStringLiteral("com.apple.Safari")))
                + shareOf(seen, area, colourOf(QStringLiteral("com.apple.TextEdit")));
        };
        EXPECT_GT(applied(titleStrip), 0.95) << "the applied windows cover " << applied(titleStrip)
                                             << " of the panel's title strip";
        EXPECT_GT(applied(pane), 0.95) << "the applied windows cover " << applied(pane) << " of the freed pane";
        EXPECT_LT(shareOf(seen, titleStrip, Qt::white), 0.02) << "the panel's title strip shows through";
        return;
    }

    // A click there is the panel's, as in any empty pane: it offers windows to add.
    x().glideTo(display().toScreen(scene->pane.center()).toPoint());
    x().click();
    EXPECT_TRUE(waitForSettledWindow(titled(QStringLiteral("Add Application Window"))))
        << "the click went through the pane to the window below";
}

// The last panel frame the session presented, from its log.
std::optional<QRectF> lastPresentedPanel(LiveSceneOnDisplay& scene)
{
    const QStringList presented = scene.sorvan().lines().filter(QStringLiteral("WorkspaceSession: presented frame="));
    return presented.isEmpty() ? std::nullopt : scene.presentedPanel(presented.last());
}

// With TextEdit and Safari both in the live Scene, "Writing and Browsing" applied from the drawer
// takes them both: the emptied panel goes behind the windows the person chose to lay out.
TEST_F(LiveSceneTakenMemberJourney, ThePanelGoesBehindTheWindowsAnotherScenesApplyTook)
{
    const auto scene = startWithSafari();
    ASSERT_TRUE(scene);
    const auto withSafari = lastPresentedPanel(*this);
    ASSERT_TRUE(withSafari);
    ASSERT_TRUE(addWindowOf(*withSafari, QStringLiteral("com.apple.TextEdit"))) << failure();
    const auto panel = lastPresentedPanel(*this);
    ASSERT_TRUE(panel);
    const qsizetype mark = sorvan().lineCount();
    ASSERT_TRUE(clickTheScenesCard()) << "the Scene's card did not show";
    ASSERT_FALSE(sorvan().waitForLine(QRegularExpression(QStringLiteral("WorkspaceApply: apply complete")), mark).isEmpty())
        << "the Scene was not applied";
    for (const QString& application : {QStringLiteral("com.apple.Safari"), QStringLiteral("com.apple.TextEdit")}) {
        EXPECT_FALSE(sorvan()
                         .waitForLine(QRegularExpression(QStringLiteral("member moved out pane=\\S+ app=") + application), mark)
                         .isEmpty())
            << application.toStdString() << " stayed in the live Scene";
    }
    x().glideTo(statusItem());
    x().click();
    ASSERT_TRUE(waitForWindowGone(WindowKind::isDrawer));

    const QRect area = display().toScreen(panel->adjusted(20, 60, -20, -40));
    const auto applied = [&](const QImage& screen) {
        return shareOf(screen, area, colourOf(QStringLiteral("com.apple.Safari")))
            + shareOf(screen, area, colourOf(QStringLiteral("com.apple.TextEdit")));
    };
    QImage seen;
    EXPECT_TRUE(waitForScreen([&](const QImage& screen) { return applied(screen) > 0.95; }, &seen))
        << "the windows applied cover only " << applied(seen) << " of the panel's place";
    screenshot(QStringLiteral("panel-behind-the-applied"));
}

} // namespace
} // namespace sorvan::test
