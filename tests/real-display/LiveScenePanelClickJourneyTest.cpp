// A click on the live Scene's panel after another application's window came forward, seen on
// the screen: the panel brings its windows forward with it.
#include "LiveSceneTest.h"
#include "SetupFile.h"

#include <QJsonObject>
#include <QTemporaryDir>

namespace sorvan::test {
namespace {

// The file manager's "Documents" window lies over the lower right of the panel's pane and
// reaches past the panel's right edge, where a click on it is its own.
const QRect documents(600, 330, 900, 420);

QString setupWithDocumentsOverThePane(const QTemporaryDir& folder)
{
    QJsonObject setup = defaultSetupFile();
    if (setup.isEmpty())
        return {};
    setWindowBounds(setup, QStringLiteral("fileManagerWindows"), QStringLiteral("title"), QStringLiteral("Documents"),
                    documents);
    return writeSetupFile(folder, QStringLiteral("documents-over-the-pane-setup.json"), setup);
}

class LiveScenePanelClickJourney : public LiveSceneTest {
protected:
    // The left half of the menu bar, where the frontmost application's name is drawn.
    QRect applicationName() const
    {
        const QRect bar = display().menuBar;
        return QRect(bar.left(), bar.top() + 2, bar.width() / 2, bar.height() - 4);
    }
    // Waits until the screen shows `colour` over `area` and keeps the menu bar's name then.
    ::testing::AssertionResult waitForInFront(const QRect& area, const QColor& colour, QImage* seen)
    {
        if (waitForScreen([&](const QImage& screen) { return shareOf(screen, area, colour) > 0.9; }, seen))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the colour covers " << shareOf(*seen, area, colour) << " of the area";
    }
};

// Safari in the Scene; a click on Documents' part outside the panel brings the file manager
// forward over the pane; then a click on the panel's header, clear of its buttons, brings
// Safari back in front of Documents in its pane, and the menu bar names Safari again.
TEST_F(LiveScenePanelClickJourney, AClickOnThePanelsHeaderBringsItsWindowsForward)
{
    const QTemporaryDir folder;
    const QString setup = setupWithDocumentsOverThePane(folder);
    ASSERT_FALSE(setup.isEmpty());
    const auto scene = startWithSafari(setup);
    ASSERT_TRUE(scene);
    const QRectF overlap = scene->pane.intersected(QRectF(documents)).adjusted(20, 20, -20, -20);
    ASSERT_FALSE(overlap.isEmpty()) << "Documents does not lie over Safari's pane";
    const QPointF onDocuments((scene->panel.right() + documents.right()) / 2.0, documents.center().y());
    ASSERT_GT(onDocuments.x(), scene->panel.right() + 10) << "no part of Documents lies outside the panel";
    const QPointF header = scene->panel.topLeft() + QPointF(160, 20);
    ASSERT_FALSE(QRectF(documents).contains(header)) << "Documents lies over the panel's header";
    const QRect probe = display().toScreen(overlap);
    const QColor safari = colourOf(QStringLiteral("com.apple.Safari"));
    const QColor finder = colourOf(QStringLiteral("com.apple.finder"));

    // Safari's window itself, clicked where Documents does not lie: Safari is frontmost, and
    // the menu bar's name then is Safari's.
    const QPointF inSafari(scene->pane.left() + 40, scene->pane.bottom() - 40);
    ASSERT_FALSE(QRectF(documents).contains(inSafari));
    x().glideTo(display().toScreen(inSafari).toPoint());
    x().click();
    QImage seen;
    ASSERT_TRUE(waitForInFront(probe, safari, &seen)) << "Safari is not in front of Documents to begin with";
    QImage named;
    // The name settles with the click's activation: two looks alike in a row.
    ASSERT_TRUE(waitForScreen([&](const QImage& screen) {
        const bool settled = !named.isNull() && differingShare(named, screen, applicationName()) == 0;
        named = screen;
        return settled && inkBounds(screen, applicationName(), screen.pixelColor(applicationName().topLeft())).isValid();
    }));
    const QImage safariNamed = named;

    x().glideTo(display().toScreen(onDocuments).toPoint());
    x().click();
    ASSERT_TRUE(waitForInFront(probe, finder, &seen)) << "Documents did not come forward over the pane";
    ASSERT_TRUE(waitForScreen(
        [&](const QImage& screen) { return differingShare(safariNamed, screen, applicationName()) > 0; }))
        << "the menu bar still names Safari after the click on Documents";

    // The panel's header, clear of its buttons and of "Add App".
    x().glideTo(display().toScreen(header).toPoint());
    x().click();
    EXPECT_TRUE(waitForInFront(probe, safari, &seen)) << "Safari's pane after the click on the panel's header";
    EXPECT_TRUE(waitForScreen(
        [&](const QImage& screen) { return differingShare(safariNamed, screen, applicationName()) == 0; }, &seen))
        << "the menu bar does not name Safari: " << differingShare(safariNamed, seen, applicationName())
        << " of its name differs";
    screenshot(QStringLiteral("panel-clicked"));
}

} // namespace
} // namespace sorvan::test
