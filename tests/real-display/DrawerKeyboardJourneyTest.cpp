// The drawer with the keyboard alone, on an X server: Tab walks its controls with the focus
// ring shown, Space and Return act on the one that has it, arrows move between cards.
#include "RealDisplayTest.h"

#include <QRegularExpression>

namespace sorvan::test {
namespace {

// The focus ring: the system's blue in the light appearance.
const QColor ringBlue(0x00, 0x7a, 0xff);

// The Scenes tab in the drawer's sidebar, and the first card of a tab's grid, from the
// drawer's top left.
const QPoint scenesTab(37, 226);
const QPoint firstCard(191, 139);
const QPoint documentsCard(406, 144);

class DrawerKeyboardJourney : public RealDisplayTest {
protected:
    // The drawer at rest; the pointer stays on the status item, clear of every card.
    void openTheDrawer()
    {
        ASSERT_NO_FATAL_FAILURE(startSorvan());
        const auto opened = openDrawer();
        ASSERT_TRUE(opened) << "the drawer did not open";
        const auto rested = waitForSettledWindow([&](const NativeWindow& window) { return window.id == opened->id; });
        ASSERT_TRUE(rested);
        drawer = *rested;
    }

    // Presses `key` until the ring shows around `target` (a point of the drawer), at most
    // `presses` times; each press must move the ring. False, with the reason, when it does not.
    ::testing::AssertionResult ringTo(const char* key, QPoint target, int presses)
    {
        const QPoint at = drawer.geometry.topLeft() + target;
        for (int press = 0; press < presses; ++press) {
            const QImage before = x().capture();
            x().key(key);
            QRect ring;
            const bool moved = waitForScreen([&](const QImage& screen) {
                ring = boundsOfNew(before, screen, drawer.geometry, ringBlue, 24);
                // A ring, not a speck: it spans a control.
                return ring.width() >= 20 && ring.height() >= 20;
            });
            if (!moved)
                return ::testing::AssertionFailure() << key << " #" << press + 1 << " showed no focus ring";
            // Around one control, not the whole list.
            if (ring.contains(at) && ring.width() < drawer.geometry.width() / 2)
                return ::testing::AssertionSuccess();
        }
        return ::testing::AssertionFailure() << presses << " presses of " << key << " did not reach (" << target.x()
                                             << ", " << target.y() << ")";
    }

    bool showsTheScenesCard(const QImage& screen) const
    {
        const QPoint card = drawer.geometry.topLeft() + firstCard;
        return shareOf(screen, QRect(card - QPoint(60, 30), QSize(120, 60)), QColor(0xba, 0xcb, 0xcf), 24) > 0.3;
    }

    NativeWindow drawer;
};

// Tab to the Scenes tab and Return shows its cards; Tab on to the Scene's card and Return
// applies it; Escape puts the drawer away. No pointer is used past opening the drawer.
TEST_F(DrawerKeyboardJourney, TabAndReturnSwitchTabsAndApplyASceneAndEscapePutsTheDrawerAway)
{
    ASSERT_NO_FATAL_FAILURE(openTheDrawer());
    ASSERT_TRUE(ringTo("Tab", scenesTab, 8));
    screenshot(QStringLiteral("scenes-tab-focused"));
    x().key("Return");
    ASSERT_TRUE(sorvan().waitUntil([&] { return showsTheScenesCard(x().capture()); }))
        << "Return did not show the Scenes";

    ASSERT_TRUE(ringTo("Tab", firstCard, 3));
    screenshot(QStringLiteral("card-focused"));
    const qsizetype mark = sorvan().lineCount();
    x().key("Return");
    const QString applied =
        sorvan().waitForLine(QRegularExpression(QStringLiteral("WorkspaceApply: apply complete")), mark);
    ASSERT_FALSE(applied.isEmpty()) << "Return did not apply the Scene";
    EXPECT_TRUE(applied.contains(QStringLiteral("placed=2"))) << applied.toStdString();

    x().key("Escape");
    EXPECT_TRUE(waitForWindowGone([&](const NativeWindow& window) { return window.id == drawer.id; }))
        << "Escape did not put the drawer away";
}

// On the Finder tab the arrows go from card to card.
TEST_F(DrawerKeyboardJourney, ArrowsMoveBetweenTheCards)
{
    ASSERT_NO_FATAL_FAILURE(openTheDrawer());
    ASSERT_TRUE(ringTo("Tab", QPoint(firstCard.x(), documentsCard.y()), 8));
    ASSERT_TRUE(ringTo("Right", documentsCard, 1));
    screenshot(QStringLiteral("second-card-focused"));
    ASSERT_TRUE(ringTo("Left", QPoint(firstCard.x(), documentsCard.y()), 1));
}

} // namespace
} // namespace sorvan::test
