// Escape pressed on the keyboard ends what the live Scene is doing, seen on the screen.
#include "LiveSceneTest.h"
#include "SetupFile.h"

namespace sorvan::test {
namespace {

class LiveSceneEscapeJourney : public LiveSceneTest {};

// The default setup with TextEdit's window up in the display's top right corner, its title bar
// above the Scene panel's top edge.
QString setupWithTextEditAboveThePanel(const QTemporaryDir& folder)
{
    QJsonObject setup = defaultSetupFile();
    if (setup.isEmpty())
        return {};
    setWindowBounds(setup, QStringLiteral("windows"), QStringLiteral("ownerPID"), 1388, QRect(1100, 40, 400, 300));
    return writeSetupFile(folder, QStringLiteral("text-edit-above-the-panel-setup.json"), setup);
}

// Safari in the Scene; TextEdit's window dragged by its title bar over the panel's right edge,
// the button held: the panel previews a new pane beside Safari's, covering Safari's window with
// its own picture of the pane and saying "Esc to cancel". Escape ends the drag-in: the preview
// goes while the button is still held, and on release TextEdit stays out of the Scene.
TEST_F(LiveSceneEscapeJourney, EscapeDuringADragInEndsItBeforeTheRelease)
{
    const QTemporaryDir folder;
    const QString setup = setupWithTextEditAboveThePanel(folder);
    ASSERT_FALSE(setup.isEmpty());
    const auto scene = startWithSafari(setup);
    ASSERT_TRUE(scene);
    // The left quarter of Safari's pane, which TextEdit's window never reaches.
    const QRect safari = display().toScreen(
        QRectF(scene->pane.left() + 40, scene->pane.top() + 40, scene->pane.width() / 4, scene->pane.height() - 80));
    const QColor safariColour = colourOf(QStringLiteral("com.apple.Safari"));
    ASSERT_TRUE(waitForScreen([&](const QImage& screen) { return shareOf(screen, safari, safariColour) > 0.85; }))
        << "Safari is not drawn in its pane";

    // TextEdit's title bar, 28 points high along the top of its window at (1100, 40), pressed
    // 100 points from its left end.
    const QPointF grip(1200, 54);
    const QPointF over(scene->panel.right() - 40, scene->panel.center().y());
    const QColor titleBar = colourOf(QStringLiteral("com.apple.TextEdit")).darker(160);
    const auto preview = [&](const QImage& screen) { return shareOf(screen, safari, safariColour) < 0.1; };
    const qsizetype mark = sorvan().lineCount();
    x().glideTo(display().toScreen(grip).toPoint());
    x().pressButton();
    // As a hand moves: a step at a time, each shown (the window's title bar beside the pointer,
    // or the preview once the panel lifts over it) before the next, so that the session sees
    // the window follow the pointer.
    QImage seen;
    bool previewed = false;
    constexpr int steps = 8;
    for (int step = 1; step <= steps && !previewed; ++step) {
        const QPointF pointer = grip + (over - grip) * step / steps;
        x().moveTo(display().toScreen(pointer).toPoint());
        const QRect besidePointer = display().toScreen(QRectF(pointer + QPointF(20, -5), QSizeF(40, 10)));
        ASSERT_TRUE(waitForScreen(
            [&](const QImage& screen) {
                previewed = preview(screen);
                return previewed || shareOf(screen, besidePointer, titleBar) > 0.6;
            },
            &seen))
            << "TextEdit's window did not follow the pointer at step " << step;
    }
    if (!previewed)
        previewed = waitForScreen(preview, &seen);
    if (!previewed)
        x().releaseButton();
    ASSERT_TRUE(previewed) << "no preview while TextEdit is held over the panel; Safari's window shows in "
                           << shareOf(seen, safari, safariColour) << " of its pane";
    screenshot(QStringLiteral("drag-in-preview"));

    x().key("Escape");
    const bool ended =
        waitForScreen([&](const QImage& screen) { return shareOf(screen, safari, safariColour) > 0.85; }, &seen);
    x().releaseButton();
    EXPECT_TRUE(ended) << "the preview stayed after Escape: Safari's window shows in "
                       << shareOf(seen, safari, safariColour) << " of its pane";
    EXPECT_FALSE(sorvan().waitForLine(QRegularExpression(QStringLiteral("drag-in: ended by Escape")), mark).isEmpty())
        << "the session did not hear the Escape";
    // The release comes to a session with no drag-in left to attach.
    const QString release =
        sorvan().waitForLine(QRegularExpression(QStringLiteral("drag-in: release seen candidate=")), mark);
    ASSERT_FALSE(release.isEmpty()) << "the session did not see the release";
    EXPECT_TRUE(release.endsWith(QStringLiteral("candidate=false"))) << release.toStdString();
    for (const QString& line : sorvan().lines().mid(mark))
        EXPECT_FALSE(line.contains(QStringLiteral("attached pane="))) << line.toStdString();
    screenshot(QStringLiteral("drag-in-escaped"));
}

// Notes never answers its open request. "Launch and Add" waits for it, and "Add App" does
// nothing meanwhile; the person clicks the panel, which takes the keys, and presses Escape: the
// launch ends at once, and "Add App" opens the picker again.
TEST_F(LiveSceneEscapeJourney, EscapeAfterAClickOnThePanelCancelsALaunch)
{
    const QTemporaryDir folder;
    QJsonObject setup = defaultSetupFile();
    ASSERT_FALSE(setup.isEmpty());
    setInstalledApplication(setup, QStringLiteral("com.apple.Notes"), QStringLiteral("openNeverAnswers"), true);
    const QString path = writeSetupFile(folder, QStringLiteral("silent-notes-setup.json"), setup);
    ASSERT_FALSE(path.isEmpty());
    const auto panel = startLiveScene(path);
    ASSERT_TRUE(panel);

    const qsizetype opened = sorvan().lineCount();
    const auto picker = openPicker(*panel);
    ASSERT_TRUE(picker) << "the picker did not open";
    // The launch tab, the right half of the mode control along the picker's top.
    x().glideTo(picker->geometry.topLeft() + QPoint(410, 35));
    x().click();
    const auto rows = waitForPickerList(QStringLiteral("launch"), opened);
    ASSERT_TRUE(rows) << "the picker did not list the applications to launch";
    const qsizetype row = rows->indexOf(QStringLiteral("com.apple.Notes"));
    ASSERT_TRUE(row >= 0 && row <= 5) << rows->join(u',').toStdString();
    x().glideTo(pickerRow(*picker, row));
    x().click();
    ASSERT_TRUE(waitForPickerSelection(QStringLiteral("launch"), QStringLiteral("com.apple.Notes")));
    const qsizetype launched = sorvan().lineCount();
    // "Launch and Add".
    x().glideTo(picker->geometry.topLeft() + QPoint(452, 504));
    x().click();
    ASSERT_FALSE(
        sorvan().waitForLine(QRegularExpression(QStringLiteral("launch: opening com.apple.Notes")), launched).isEmpty())
        << "the launch did not begin";

    // The panel's header, clear of its buttons; then Escape.
    x().glideTo(onPanel(*panel, {200, 20}));
    x().click();
    x().key("Escape");
    // The launch ends as the key is handled; "Add App" answers once it has.
    EXPECT_FALSE(
        sorvan().waitForLine(QRegularExpression(QStringLiteral("launch stopped: cancelled app=com.apple.Notes")), launched)
            .isEmpty())
        << "Escape did not stop the launch";
    const auto again = openPicker(*panel);
    EXPECT_TRUE(again) << "\"Add App\" did not open the picker: the launch still runs";
    for (const QString& line : sorvan().lines().mid(launched))
        EXPECT_FALSE(line.contains(QStringLiteral("did not answer the open request"))) << "the launch timed out instead";
    screenshot(QStringLiteral("launch-escaped"));
}

} // namespace
} // namespace sorvan::test
