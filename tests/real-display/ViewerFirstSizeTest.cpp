// What the viewer's first size on a 1920 x 1200 screen makes of Sorvan's own panel: its texts
// and buttons at a size a person can read and hit.
#include "LiveSceneTest.h"
#include "SetupFile.h"

#include <QJsonObject>
#include <QTemporaryDir>

namespace sorvan::test {
namespace {

class ViewerFirstSize : public LiveSceneTest {};

TEST_F(ViewerFirstSize, KeepsTheLiveScenePanelsTextAndButtonsReadable)
{
    const auto scene = startWithSafari();
    ASSERT_TRUE(scene);
    const QImage screen = screenshot(QStringLiteral("first-size"));

    // The pane's header ("Safari · Start Page") runs above its window, after its icon: from
    // the top of its tallest letter to the bottom of its lowest.
    const QRect headerText =
        display().toScreen(QRectF(scene->pane.topLeft() + QPointF(36, -26), QSizeF(160, 23)));
    EXPECT_GE(inkHeight(screen, headerText, Qt::white), 9) << "the pane header's text";

    // The window buttons at the panel's top left: the close button, red.
    const QRect buttons = display().toScreen(QRectF(scene->panel.topLeft(), QSizeF(80, 40)));
    const QRect close = boundsOf(screen, buttons, QColor(0xff, 0x5f, 0x57), 24);
    EXPECT_GE(close.width(), 12) << "the close button's width";
    EXPECT_GE(close.height(), 12) << "the close button's height";
}

// The default setup with Notes' window opening seconds after its launch, so that the panel's
// status line says for that long that Notes is launching.
QString setupWithSlowNotes(const QTemporaryDir& folder)
{
    QJsonObject setup = defaultSetupFile();
    setInstalledApplication(setup, QStringLiteral("com.apple.Notes"), QStringLiteral("windowDelaySeconds"), 10);
    return writeSetupFile(folder, QStringLiteral("slow-notes-setup.json"), setup);
}

TEST_F(ViewerFirstSize, KeepsTheLiveScenePanelsStatusLineReadable)
{
    const QTemporaryDir folder;
    const QString setup = setupWithSlowNotes(folder);
    ASSERT_FALSE(setup.isEmpty());
    const auto panel = startLiveScene(setup);
    ASSERT_TRUE(panel) << "the live Scene did not show";
    const qsizetype opened = sorvan().lineCount();
    const auto picker = openPicker(*panel);
    ASSERT_TRUE(picker) << "the picker did not open";
    // "Launch Application", where Notes, not running, comes first and is chosen once the
    // applications are listed; then "Launch and Add".
    x().glideTo(picker->geometry.topLeft() + QPoint(409, 33));
    x().click();
    const auto applications = waitForPickerList(QStringLiteral("launch"), opened);
    ASSERT_TRUE(applications) << "the picker did not list the applications";
    ASSERT_FALSE(applications->isEmpty());
    ASSERT_EQ(applications->front(), QStringLiteral("com.apple.Notes")) << applications->join(u',').toStdString();
    ASSERT_TRUE(waitForPickerSelection(QStringLiteral("launch"), QStringLiteral("com.apple.Notes")))
        << "the click did not show the applications to launch";
    x().glideTo(picker->geometry.topLeft() + QPoint(452, 504));
    x().click();

    // "Launching Notes…" in the panel's title strip, after the title "Custom Desktop" (and
    // short of the strip's grip in the middle).
    const QRect statusLine = display().toScreen(QRectF(panel->topLeft() + QPointF(235, 9), QSizeF(260, 30)));
    QImage seen;
    ASSERT_TRUE(waitForScreen([&](const QImage& screen) { return inkHeight(screen, statusLine, Qt::white) > 0; }, &seen))
        << "the status line did not show";
    screenshot(QStringLiteral("status-line"));
    EXPECT_GE(inkHeight(seen, statusLine, Qt::white), 9) << "the status line's text, at (" << statusLine.x() << ", " << statusLine.y() << ") " << statusLine.width() << " x " << statusLine.height();
}

} // namespace
} // namespace sorvan::test
