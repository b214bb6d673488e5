// The drawer with the keyboard alone, on an X server: Tab walks its controls with the focus
// ring shown, Space and Return act on the one that has it, arrows move between cards.
#include "KeyboardJourneyTest.h"
#include "WindowKind.h"

#include <QRegularExpression>

#include <algorithm>
#include <ostream>
#include <string>

namespace sorvan::test {
namespace {

// The Scenes tab in the drawer's sidebar, and the first card of a tab's grid, from the
// drawer's top left (the Documents card is the fixture's).
const QPoint scenesTab(37, 226);
const QPoint firstCard(191, 139);
const QPoint newSceneButton(69, 691);

class DrawerKeyboardJourney : public KeyboardJourneyTest {
protected:
    void openTheDrawer()
    {
        ASSERT_NO_FATAL_FAILURE(startSorvan());
        ASSERT_NO_FATAL_FAILURE(openTheDrawerAtRest());
    }

    using KeyboardJourneyTest::ringTo;
    // `target`: a point of the drawer.
    ::testing::AssertionResult ringTo(const char* key, QPoint target, int presses)
    {
        return KeyboardJourneyTest::ringTo(key, drawer.geometry, drawer.geometry.topLeft() + target, presses);
    }

    bool showsTheScenesCard(const QImage& screen) const
    {
        const QPoint card = drawer.geometry.topLeft() + firstCard;
        return shareOf(screen, QRect(card - QPoint(60, 30), QSize(120, 60)), QColor(0xba, 0xcb, 0xcf), 24) > 0.3;
    }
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

// A new Scene made with the keyboard alone: "New Scene" from the drawer, Safari's window
// and Notes into the two tiles of the first template, then "Save and Apply". The arrows go
// along the template strip (one stop) and down the application list (one stop).
TEST_F(DrawerKeyboardJourney, ANewSceneOfTwoTilesIsMadeSavedAndAppliedWithKeysAlone)
{
    ASSERT_NO_FATAL_FAILURE(openTheDrawer());
    ASSERT_TRUE(ringTo("Tab", scenesTab, 8));
    x().key("Return");
    ASSERT_TRUE(sorvan().waitUntil([&] { return showsTheScenesCard(x().capture()); }));
    ASSERT_TRUE(ringTo("Tab", newSceneButton, 6));
    x().key("Return");
    const auto opened = waitForSettledWindow(titled(QStringLiteral("Scene · Layout")));
    ASSERT_TRUE(opened) << "Return on \"New Scene\" opened no editor";
    const QRect editor = opened->geometry;
    // From the editor's top left: the first two templates, the first of them the two columns
    // the editor starts with, its left tile selected; Safari's window and Notes in the list.
    const auto at = [&](QPoint point) { return editor.topLeft() + point; };
    const QPoint twoColumns(393, 170);
    const QPoint twoRows(491, 170);
    // The editor may open narrower, in the room the drawer leaves beside it: the layout's preview
    // is centred in the pane right of the list (from x = 321), as wide as that pane leaves room
    // for up to 536 points, at the screen's proportions; the footer's buttons keep to the right.
    const int previewWidth = std::min(editor.width() - 406, 536);
    const int previewCentre = (321 + editor.width()) / 2;
    const int tileY = 409 - (536 - previewWidth) * 875 / 1512 / 2;
    const QPoint leftTile(previewCentre - previewWidth / 4, tileY);
    const QPoint rightTile(previewCentre + previewWidth / 4, tileY);
    const QPoint safari(152, 234);
    const QPoint notes(152, 496);
    const QPoint saveAndApply(editor.width() - 79, 669);
    // The list is read as the editor opens: Notes' row comes last, below every window's.
    const QRect notesIcon(at(QPoint(32, 479)), QSize(16, 16));
    ASSERT_TRUE(waitForScreen([&](const QImage& screen) {
        return shareOf(screen, notesIcon, colourOf(QStringLiteral("com.apple.Notes")), 30) > 0.5;
    })) << "the list did not show Notes below the windows";
    // Where a tile shows its member's icon.
    const auto memberIcon = [&](QPoint tile) { return QRect(at(tile) - QPoint(30, 53), QSize(60, 60)); };
    QImage before = screenshot(QStringLiteral("editor"));

    // The rows come after the search field; Return puts Safari's window in the selected tile.
    ASSERT_TRUE(ringTo("Tab", editor, at(safari), 4));
    x().key("Return");
    ASSERT_TRUE(waitForScreen(
        [&](const QImage& screen) { return differingShare(before, screen, memberIcon(leftTile)) > 0.2; }))
        << "Return on Safari's row left the tile as it was";

    // The strip is the next stop; the arrows go along it.
    ASSERT_TRUE(ringTo("Tab", editor, at(twoColumns), 1));
    ASSERT_TRUE(ringTo("Right", editor, at(twoRows), 1));
    ASSERT_TRUE(ringTo("Left", editor, at(twoColumns), 1));
    // Return picks the template, as Space does (the one in use here): it saves nothing.
    x().key("Return");

    // The tiles are stops, the filled one's remove button after it; Return selects the right.
    ASSERT_TRUE(ringTo("Tab", editor, at(rightTile), 3));
    screenshot(QStringLiteral("right-tile-focused"));
    x().key("Return");
    // Round to the list again, then down to Notes; Return puts it in the right tile.
    ASSERT_TRUE(ringTo("Tab", editor, at(safari), 8));
    ASSERT_TRUE(ringTo("Down", editor, at(notes), 3));
    before = x().capture();
    x().key("Return");
    ASSERT_TRUE(waitForScreen(
        [&](const QImage& screen) { return differingShare(before, screen, memberIcon(rightTile)) > 0.2; }))
        << "Return on Notes' row left the right tile as it was";
    screenshot(QStringLiteral("two-tiles"));

    ASSERT_TRUE(ringTo("Tab", editor, at(saveAndApply), 8));
    const qsizetype mark = sorvan().lineCount();
    x().key("Return");
    const QString applied =
        sorvan().waitForLine(QRegularExpression(QStringLiteral("WorkspaceApply: apply complete")), mark);
    ASSERT_FALSE(applied.isEmpty()) << "Return on \"Save and Apply\" applied nothing";
    EXPECT_TRUE(applied.contains(QStringLiteral("placed=2"))) << applied.toStdString();
    screenshot(QStringLiteral("applied"));
    // The editor goes once it has checked the layout (its title names the Scene by then).
    EXPECT_TRUE(waitForWindowGone([&](const NativeWindow& window) { return window.geometry == editor; }))
        << "the editor stayed";
}

// The layout picker (⊞ on a window card) with the keys alone: Space opens it with the ring on
// its first cell, an arrow moves the ring, then Return chooses the cell (the window is laid
// out and the picker goes) or Escape closes it.
struct LayoutPickerCase {
    const char* name;
    const char* arrow;
    const char* end;
    bool laysOut;
};

void PrintTo(const LayoutPickerCase& c, std::ostream* out)
{
    *out << c.name;
}

class LayoutPickerKeys : public DrawerKeyboardJourney, public ::testing::WithParamInterface<LayoutPickerCase> {};

TEST_P(LayoutPickerKeys, ArrowsMoveTheRingAndTheLastKeyEndsIt)
{
    const LayoutPickerCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(openTheDrawer());
    // The first Finder card, then its ⊞ at its bottom right.
    ASSERT_TRUE(ringTo("Tab", QPoint(firstCard.x(), documentsCard.y()), 8));
    ASSERT_TRUE(ringTo("Tab", QPoint(230, 253), 2));
    x().key("space");
    const auto picker = waitForSettledWindow(WindowKind::isPopup);
    ASSERT_TRUE(picker) << "Space on the layout button opened no picker";
    const QRect area = picker->geometry;
    ASSERT_TRUE(waitForScreen([&](const QImage& screen) {
        const QRect ring = boundsOf(screen, area, ringBlue, 24);
        return ring.width() >= 20 && ring.height() >= 20;
    })) << "the picker opened with no ring";
    const QImage before = x().capture();
    x().key(c.arrow);
    QRect moved;
    EXPECT_TRUE(waitForScreen([&](const QImage& screen) {
        moved = boundsOfNew(before, screen, area, ringBlue, 24);
        return moved.width() >= 20 && moved.height() >= 20;
    })) << c.arrow << " did not move the ring";
    screenshot(QStringLiteral("moved"));
    const qsizetype mark = sorvan().lineCount();
    x().key(c.end);
    EXPECT_TRUE(waitForWindowGone(WindowKind::isPopup)) << c.end << " left the picker open";
    if (c.laysOut) {
        EXPECT_TRUE(sorvan().waitUntil([&] {
            return !sorvan().lines().mid(mark).filter(QRegularExpression(QStringLiteral("layout|bounds"))).isEmpty();
        })) << c.end << " laid nothing out";
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, LayoutPickerKeys,
                         ::testing::Values(LayoutPickerCase{"RightThenReturn", "Right", "Return", true},
                                           LayoutPickerCase{"DownThenSpace", "Down", "space", true},
                                           LayoutPickerCase{"RightThenEscape", "Right", "Escape", false}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
