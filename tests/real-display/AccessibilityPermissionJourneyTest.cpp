// A first run on a system that has not yet allowed Sorvan to control the computer, on an X
// server: the drawer leads to the simulated system's settings, the person allows Sorvan there,
// and the drawer then shows its content.
#include "RealDisplayTest.h"
#include "SetupFile.h"

#include <QJsonObject>
#include <QTemporaryDir>

#include <optional>

namespace sorvan::test {
namespace {

// The drawer's "Open System Settings" is the one control in the theme's action tint there.
const QColor actionTint(8, 99, 115);
// The ground of a card's preview, once the drawer lists windows.
const QColor previewGround(0x09, 0x38, 0x47);

// The centre of the wide run of the action tint in the middle band of the drawer: the
// permission panel's button (the panel's icon and link share the tint, in narrow strokes);
// none while no such button is drawn.
std::optional<QPoint> buttonIn(const QImage& screen, const QRect& drawer)
{
    const QRect band(drawer.left() + drawer.width() / 4, drawer.top() + 80, drawer.width() / 2, drawer.height() - 160);
    long long sumX = 0;
    long long sumY = 0;
    int rows = 0;
    for (int y = band.top(); y <= band.bottom(); ++y) {
        long long rowX = 0;
        int count = 0;
        for (int x = band.left(); x <= band.right(); ++x) {
            const QColor pixel = screen.pixelColor(x, y);
            if (std::abs(pixel.red() - actionTint.red()) <= 8 && std::abs(pixel.green() - actionTint.green()) <= 8
                && std::abs(pixel.blue() - actionTint.blue()) <= 8) {
                rowX += x;
                ++count;
            }
        }
        if (count >= 80) {
            sumX += rowX / count;
            sumY += y;
            ++rows;
        }
    }
    if (rows < 10)
        return std::nullopt;
    return QPoint(static_cast<int>(sumX / rows), static_cast<int>(sumY / rows));
}

class AccessibilityPermissionJourney : public RealDisplayTest {};

TEST_F(AccessibilityPermissionJourney, AllowedInTheSystemsSettingsTheDrawerShowsItsContent)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QJsonObject setup = defaultSetupFile();
    ASSERT_FALSE(setup.isEmpty());
    setup.insert(QStringLiteral("accessibilityTrusted"), false);
    const QString path = writeSetupFile(folder, QStringLiteral("untrusted-setup.json"), setup);
    ASSERT_FALSE(path.isEmpty());
    ASSERT_NO_FATAL_FAILURE(startSorvan({}, path));
    const auto drawer = openDrawer();
    ASSERT_TRUE(drawer) << "the drawer did not open";
    std::optional<QPoint> button;
    ASSERT_TRUE(waitForScreen([&](const QImage& screen) { return (button = buttonIn(screen, drawer->geometry)).has_value(); }))
        << "the drawer shows no \"Open System Settings\"";

    x().glideTo(*button);
    x().click();
    const auto settings = waitForSettledWindow(titled(QStringLiteral("Privacy & Security — Accessibility")));
    ASSERT_TRUE(settings) << "the system's settings did not open";
    screenshot(QStringLiteral("settings-open"));
    // Its switch has the keyboard: Space turns it on, Return closes the page as "Done" does.
    x().key("space");
    x().key("Return");
    ASSERT_TRUE(waitForWindowGone(titled(QStringLiteral("Privacy & Security — Accessibility"))));

    // Back to the drawer, opened afresh: it asks again, as it does each time it opens.
    if (const auto shown = drawerWindow(); shown && shown->viewable) {
        x().glideTo(statusItem());
        x().click();
        ASSERT_TRUE(waitForWindowGone([&](const NativeWindow& window) { return window.id == shown->id; }));
    }
    const auto reopened = openDrawer();
    ASSERT_TRUE(reopened);
    EXPECT_TRUE(waitForScreen([&](const QImage& screen) {
        return !buttonIn(screen, reopened->geometry) && shareOf(screen, reopened->geometry, previewGround, 24) > 0.01;
    })) << "the drawer still asks for the permission, or lists no window";
    screenshot(QStringLiteral("allowed"));
}

} // namespace
} // namespace sorvan::test
