// The order of Sorvan's windows and where its keys go while an apply runs and after it ends:
// what takes the keys is in sight, and a click in one of Sorvan's windows keeps the drawer.
#include "LiveSceneTest.h"
#include "SceneEditorJourneyTest.h"
#include "SetupFile.h"
#include "WindowKind.h"

#include <QRegularExpression>
#include <QTemporaryDir>

namespace sorvan::test {
namespace {

const QRegularExpression applyCancelled(QStringLiteral("WorkspaceApply: apply cancelled"));

class WindowOrder : public RealDisplayTest {
protected:
    // Where `which` stands among Sorvan's mapped windows, bottom first; -1 when not mapped.
    int stackingOf(const WindowTest& which) const
    {
        const std::vector<NativeWindow> windows = sorvanWindows();
        for (std::size_t index = windows.size(); index-- > 0;) {
            if (which(windows[index]))
                return static_cast<int>(index);
        }
        return -1;
    }
};

// Settings opened from the drawer while an apply waits for Notes comes above the apply's panes,
// in sight, and takes the keys: Escape closes it, and the next Escape, in the drawer it gives
// the keys back to, stops the apply.
TEST_F(WindowOrder, SettingsOpenedDuringAnApplyIsInSightAndEscapeClosesItThenStopsTheApply)
{
    const QTemporaryDir folder;
    qsizetype mark = 0;
    ASSERT_NO_FATAL_FAILURE(startAnApplyWaitingForNotes(folder, &mark));
    ASSERT_TRUE(waitForSettledWindow(titled(QStringLiteral("Notes")))) << "no pane over Notes' tile";
    const auto drawer = sorvanWindow(WindowKind::isDrawer);
    ASSERT_TRUE(drawer) << "the drawer went";
    // The panes' grey, where only a pane lies over the desktop.
    const QColor paneGrey = x().capture().pixelColor(display().toScreen(QPointF(850, 600)).toPoint());

    x().glideTo(drawer->geometry.topRight() + QPoint(-32, 31));
    x().click();
    const auto menu = waitForSettledWindow(WindowKind::isMenu);
    ASSERT_TRUE(menu) << "the menu did not open";
    x().glideTo(menu->geometry.topLeft() + QPoint(40, 11));
    x().click();
    const auto settings = waitForSettledWindow(titled(QStringLiteral("Sorvan Settings")));
    ASSERT_TRUE(settings) << "Settings did not open";
    QImage seen;
    EXPECT_TRUE(waitForScreen(
        [&](const QImage& screen) { return shareOf(screen, settings->geometry, paneGrey, 4) < 0.2; }, &seen))
        << "the panes' grey covers " << shareOf(seen, settings->geometry, paneGrey, 4) << " of Settings";
    EXPECT_GT(stackingOf(titled(QStringLiteral("Sorvan Settings"))), stackingOf(titled(QStringLiteral("Notes"))));
    screenshot(QStringLiteral("settings-over-panes"));

    x().key("Escape");
    ASSERT_TRUE(waitForWindowGone(titled(QStringLiteral("Sorvan Settings")))) << "Escape did not close Settings";
    for (const QString& line : sorvan().lines().mid(mark))
        ASSERT_FALSE(applyCancelled.match(line).hasMatch()) << "the Escape meant for Settings stopped the apply";
    x().key("Escape");
    EXPECT_FALSE(sorvan().waitForLine(applyCancelled, mark).isEmpty()) << "the second Escape did not stop the apply";
}

// The apply ends while the drawer is away; its alert shows. The drawer opened again does not
// cover it, and the alert answers Return.
TEST_F(WindowOrder, TheResultAlertStaysAboveTheDrawerOpenedAgain)
{
    const QTemporaryDir folder;
    ASSERT_NO_FATAL_FAILURE(startAnApplyWaitingForNotes(folder));
    ASSERT_TRUE(sorvanWindow(WindowKind::isDrawer)) << "the drawer went";
    x().glideTo(statusItem());
    x().click();
    ASSERT_TRUE(waitForWindowGone(WindowKind::isDrawer)) << "the drawer stayed";
    const auto alert = waitForSettledWindow(WindowKind::isAlert);
    ASSERT_TRUE(alert) << "no alert";
    const QImage alone = x().capture();

    x().click();
    ASSERT_TRUE(waitForSettledWindow(WindowKind::isDrawer)) << "the drawer did not open again";
    QImage seen;
    EXPECT_TRUE(waitForScreen(
        [&](const QImage& screen) { return differingShare(alone, screen, alert->geometry) < 0.05; }, &seen))
        << differingShare(alone, seen, alert->geometry) << " of the alert is covered";
    EXPECT_GT(stackingOf(WindowKind::isAlert), stackingOf(WindowKind::isDrawer));
    screenshot(QStringLiteral("alert-over-drawer"));
    // The alert the person sees on top has the keys: Return answers it, not the drawer's "···".
    x().key("Return");
    EXPECT_TRUE(waitForWindowGone(WindowKind::isAlert)) << "Return did not answer the alert";
    EXPECT_FALSE(sorvanWindow(WindowKind::isMenu)) << "Return opened the drawer's menu";
}

// While an apply waits for Notes, the person clicks the live Scene's panel, which takes the
// keys, and presses Escape: the apply stops.
class LiveSceneWindowOrder : public LiveSceneTest {};

TEST_F(LiveSceneWindowOrder, EscapeAfterAClickOnTheLivePanelStopsAnApply)
{
    const QTemporaryDir folder;
    const QString setup = setupWithSilentNotesInTheScene(folder);
    ASSERT_FALSE(setup.isEmpty());
    const auto panel = startLiveScene(setup);
    ASSERT_TRUE(panel);
    const qsizetype mark = sorvan().lineCount();
    ASSERT_TRUE(clickTheScenesCard()) << "the Scene's card did not show";
    ASSERT_TRUE(waitForSettledWindow(titled(QStringLiteral("Notes")))) << "no pane over Notes' tile";

    // The panel's header, clear of its buttons (the panes let the click through).
    x().glideTo(onPanel(*panel, {200, 20}));
    const qsizetype pressed = sorvan().lineCount();
    x().click();
    // The press starts a move of the panel that its release ends; Escape comes once the click
    // is over, as a person's does (an Escape while the button is held ends the move instead).
    ASSERT_FALSE(sorvan().waitForLine(QRegularExpression(QStringLiteral("drag-timing summary")), pressed).isEmpty())
        << "the click on the panel did not end";
    x().key("Escape");
    EXPECT_FALSE(sorvan().waitForLine(applyCancelled, mark).isEmpty()) << "Escape did not stop the apply";
}

// A click in the editor is no click outside: the drawer stays.
class EditorWindowOrder : public SceneEditorJourneyTest {};

TEST_F(EditorWindowOrder, AClickInTheEditorLeavesTheDrawerShown)
{
    ASSERT_NO_FATAL_FAILURE(startSorvan());
    ASSERT_NO_FATAL_FAILURE(openEditor());
    // The second template: the layout changes where the person clicked.
    const QImage before = x().capture();
    x().glideTo(editor_.geometry.topLeft() + QPoint(491, 170));
    x().click();
    ASSERT_TRUE(waitForScreen([&](const QImage& screen) { return differingShare(before, screen, editor_.geometry) > 0.01; }))
        << "the click did not reach the editor";
    for (const QString& line : sorvan().lines())
        EXPECT_FALSE(line.contains(QStringLiteral("Drawer dismissed"))) << line.toStdString();
    EXPECT_TRUE(sorvanWindow([&](const NativeWindow& window) { return window.id == drawer_.id; }))
        << "the drawer went";
}

// The editor's Close with a change to lose asks first; "Keep Editing" by click keeps every window
// in place, the drawer included.
TEST_F(EditorWindowOrder, KeepEditingByClickLeavesTheDrawerShown)
{
    ASSERT_NO_FATAL_FAILURE(startSorvan());
    ASSERT_NO_FATAL_FAILURE(openEditor());
    // The name field has the keys: a change to lose.
    x().key("x");
    x().glideTo(editor_.geometry.topLeft() + QPoint(editor_.geometry.width() - 281, 669));
    x().click();
    const auto question = waitForSettledWindow([&](const NativeWindow& window) {
        return window.id != drawer_.id && window.id != editor_.id && !isViewer(window) && !WindowKind::isMenu(window);
    });
    ASSERT_TRUE(question) << "Close asked nothing";
    screenshot(QStringLiteral("question"));
    // "Keep Editing", the right one of its two buttons at its bottom right.
    x().glideTo(question->geometry.bottomRight() - QPoint(63, 24));
    x().click();
    ASSERT_TRUE(waitForWindowGone([&](const NativeWindow& window) { return window.id == question->id; }))
        << "the click did not answer the question";
    for (const QString& line : sorvan().lines())
        EXPECT_FALSE(line.contains(QStringLiteral("Drawer dismissed"))) << line.toStdString();
    EXPECT_TRUE(sorvanWindow([&](const NativeWindow& window) { return window.id == editor_.id; }))
        << "the editor went: the click discarded";
    EXPECT_TRUE(sorvanWindow([&](const NativeWindow& window) { return window.id == drawer_.id; }))
        << "the drawer went";
}

} // namespace
} // namespace sorvan::test
