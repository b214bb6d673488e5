// Another application's window brought in front of the live Scene's panel, seen on the screen.
#include "LiveSceneTest.h"
#include "SetupFile.h"

#include <QJsonObject>
#include <QTemporaryDir>

namespace sorvan::test {
namespace {

// The default setup with the file manager's "Documents" window reaching above the panel's top
// edge, so that it lies over the panel's title strip and not only over its see-through pane.
QString setupWithDocumentsOverThePanelsTop(const QTemporaryDir& folder)
{
    QJsonObject setup = defaultSetupFile();
    if (setup.isEmpty())
        return {};
    setWindowBounds(setup, QStringLiteral("fileManagerWindows"), QStringLiteral("title"), QStringLiteral("Documents"),
                    QRect(420, 90, 500, 400));
    return writeSetupFile(folder, QStringLiteral("documents-over-the-panel-setup.json"), setup);
}

class LiveSceneFrontWindowJourney : public LiveSceneTest {};

// Safari in the Scene, the panel in front while Sorvan has the focus; then a click on the
// Documents card in the drawer brings the file manager's window to the front. It covers the
// panel: the panel's title strip (white) is hidden where the window lies over it, and stays so.
TEST_F(LiveSceneFrontWindowJourney, AnotherApplicationsWindowBroughtToTheFrontCoversThePanel)
{
    const QTemporaryDir folder;
    const QString setup = setupWithDocumentsOverThePanelsTop(folder);
    ASSERT_FALSE(setup.isEmpty());
    const auto scene = startWithSafari(setup);
    ASSERT_TRUE(scene);
    // The panel's title strip where Documents lies over it once in front: x 440 to 900 of the
    // desktop, the strip's middle rows.
    const QRect strip = display().toScreen(QRectF(440, scene->panel.top() + 14, 460, 20));
    ASSERT_GT(shareOf(x().capture(), strip, Qt::white), 0.6) << "the panel is not in front to begin with";

    const auto drawer = openDrawer();
    ASSERT_TRUE(drawer) << "the drawer did not open";
    ASSERT_TRUE(waitForSettledWindow([&](const NativeWindow& window) { return window.id == drawer->id; }));
    // A person clicks the card once they see it: the cards come after the drawer.
    ASSERT_TRUE(waitForDocumentsCard(*drawer)) << "the Documents card did not show";
    const qsizetype mark = sorvan().lineCount();
    // The "Documents" card's title, above its preview button.
    x().glideTo(drawer->geometry.topLeft() + QPoint(406, 110));
    x().click();
    ASSERT_FALSE(sorvan().waitForLine(QRegularExpression(QStringLiteral("Finder window activation verified")), mark)
                     .isEmpty())
        << "Documents was not brought to the front";
    // The drawer goes, so that nothing of Sorvan's own lies over the strip.
    x().key("Escape");
    ASSERT_TRUE(waitForWindowGone([&](const NativeWindow& window) { return window.id == drawer->id; }));

    const QColor finder = colourOf(QStringLiteral("com.apple.finder"));
    QImage seen;
    EXPECT_TRUE(waitForScreen([&](const QImage& screen) { return shareOf(screen, strip, finder) > 0.9; }, &seen))
        << "Documents covers " << shareOf(seen, strip, finder) << " of the panel's title strip under it";
    // The session reads the frontmost application four times a second: a read later, the
    // window is still in front of the panel.
    const qsizetype later = sorvan().lineCount();
    sorvan().waitUntil([&] { return sorvan().lineCount() > later + 20; }, std::chrono::seconds(2));
    EXPECT_GT(shareOf(x().capture(), strip, finder), 0.9) << "the panel came back over Documents";
    screenshot(QStringLiteral("documents-in-front"));
}

} // namespace
} // namespace sorvan::test
