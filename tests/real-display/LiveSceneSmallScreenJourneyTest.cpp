// The live Scene on a 1280 x 800 screen, smaller than the simulated display, so that the viewer
// shows part of it and scrolls: minimised, the Scene's Dock entry comes onto the screen; brought
// back from there, so does the panel's header with its buttons.
#include "LiveSceneOnDisplay.h"
#include "RealDisplayTest.h"

#include "foundation/SorvanIdentity.h"

#include <QRegularExpression>

#include <array>
#include <cstdlib>
#include <optional>

namespace sorvan::test {
namespace {

class LaptopScreen : public LiveSceneOnDisplay {
public:
    LaptopScreen()
        : LiveSceneOnDisplay(QSize(1280, 800))
    {
        // The panel opens away from the status item, and the view scrolls to it.
        startWithoutFindingTheDisplay();
    }
};

class LiveSceneSmallScreenJourney : public OnDisplayTest<LaptopScreen> {};

// The panel's window buttons (close, minimise, zoom) as it draws them, 20 pixels apart along
// its header; where the screen shows all three in a row, the centre of the minimise button.
std::optional<QPoint> findWindowButtons(const QImage& screen)
{
    static const std::array<QColor, 3> colours{QColor(0xff, 0x5f, 0x57), QColor(0xfe, 0xbc, 0x2e),
                                               QColor(0x28, 0xc8, 0x40)};
    const auto near = [&](int x, int y, const QColor& colour) {
        const QColor at = screen.pixelColor(x, y);
        if (std::abs(at.red() - colour.red()) > 12 || std::abs(at.green() - colour.green()) > 12
            || std::abs(at.blue() - colour.blue()) > 12)
            return false;
        return shareOf(screen, QRect(x - 2, y - 2, 5, 5), colour, 12) > 0.99;
    };
    for (int y = 2; y + 2 < screen.height(); ++y) {
        for (int x = 2; x + 42 < screen.width(); ++x) {
            if (near(x, y, colours[0]) && near(x + 20, y, colours[1]) && near(x + 40, y, colours[2]))
                return QPoint(x + 20, y);
        }
    }
    return std::nullopt;
}

TEST_F(LiveSceneSmallScreenJourney, TheSceneInTheDockAndBackStaysOnTheScreen)
{
    ASSERT_TRUE(startLiveScene()) << failure();
    std::optional<QPoint> minimise;
    ASSERT_TRUE(waitForScreen([&](const QImage& screen) { return (minimise = findWindowButtons(screen)).has_value(); }))
        << "the panel's header is not on the screen as it opens";

    qsizetype mark = sorvan().lineCount();
    x().glideTo(*minimise);
    x().click();
    ASSERT_FALSE(sorvan().waitForLine(QRegularExpression(QStringLiteral("group minimized")), mark).isEmpty())
        << "the Scene was not minimised";

    // Its entry in the Dock, in Sorvan's colour, on the screen's lower half.
    const QColor sorvanColour = colourOf(sorvanBundleIdentifier);
    const QRect lowerHalf(0, 400, 1280, 400);
    QRect entry;
    const bool docked = waitForScreen([&](const QImage& screen) {
        entry = boundsOf(screen, lowerHalf, sorvanColour);
        return entry.width() > 20;
    });
    screenshot(QStringLiteral("minimised"));
    ASSERT_TRUE(docked) << "the Scene's Dock entry is not on the screen";

    mark = sorvan().lineCount();
    x().glideTo(entry.center());
    x().click();
    ASSERT_FALSE(sorvan().waitForLine(QRegularExpression(QStringLiteral("group restored remaining=0")), mark).isEmpty())
        << "the Scene did not come back";
    const bool header = waitForScreen([](const QImage& screen) { return findWindowButtons(screen).has_value(); });
    screenshot(QStringLiteral("restored"));
    EXPECT_TRUE(header) << "the panel's header is not on the screen after the restore";
}

} // namespace
} // namespace sorvan::test
