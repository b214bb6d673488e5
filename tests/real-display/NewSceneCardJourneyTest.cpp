// A Scene made in the editor, on an X server: once saved, its card in the drawer shows its
// tiles with their applications' icons at once, as the cards of older Scenes do.
#include "RealDisplayTest.h"

#include <QRegularExpression>

#include <algorithm>
#include <ostream>

namespace sorvan::test {
namespace {

// From the drawer's top left, "New Scene"; the second card lies one column (a card's width
// and the spacing) right of the first.
const QPoint newSceneButton(69, 691);
const int cardColumn = 214;
// A miniature's two columns, each icon at the centre of its tile.
const int iconOffset = 45;

struct SaveCase {
    const char* name;
    bool apply;
};

void PrintTo(const SaveCase& c, std::ostream* out)
{
    *out << c.name;
}

class NewSceneCardJourney : public RealDisplayTest, public ::testing::WithParamInterface<SaveCase> {
protected:
    // 16 pixels square around a point of the drawer.
    QRect at(QPoint centre) const { return QRect(drawer.geometry.topLeft() + centre - QPoint(8, 8), QSize(16, 16)); }
    bool showsIcon(const QImage& screen, QPoint centre, const QString& bundleIdentifier) const
    {
        return shareOf(screen, at(centre), colourOf(bundleIdentifier), 30) > 0.4;
    }

    NativeWindow drawer;
};

// Safari's window in the left tile and Notes, not running, in the right; saved, with or
// without applying. The drawer, opened again, shows the new card's tiles with both icons.
TEST_P(NewSceneCardJourney, TheNewScenesCardShowsItsApplicationsIconsAtOnce)
{
    ASSERT_NO_FATAL_FAILURE(startSorvan());
    const auto scenes = openTheScenes();
    ASSERT_TRUE(scenes) << "the drawer did not open on the Scene's card";
    drawer = *scenes;
    x().glideTo(drawer.geometry.topLeft() + newSceneButton);
    x().click();
    const auto opened = waitForSettledWindow(titled(QStringLiteral("Scene · Layout")));
    ASSERT_TRUE(opened) << "\"New Scene\" opened no editor";
    const QRect editor = opened->geometry;
    // From the editor's top left, as the editor lays them out for the default desktop (see the
    // keyboard journey of a new Scene): the two tiles of its first template, the list's rows.
    const auto on = [&](QPoint point) { return editor.topLeft() + point; };
    const int previewWidth = std::min(editor.width() - 406, 536);
    const int previewCentre = (321 + editor.width()) / 2;
    const int tileY = 409 - (536 - previewWidth) * 875 / 1512 / 2;
    const QPoint leftTile(previewCentre - previewWidth / 4, tileY);
    const QPoint rightTile(previewCentre + previewWidth / 4, tileY);
    const QRect notesIcon(on(QPoint(32, 479)), QSize(16, 16));
    ASSERT_TRUE(waitForScreen([&](const QImage& screen) {
        return shareOf(screen, notesIcon, colourOf(QStringLiteral("com.apple.Notes")), 30) > 0.5;
    })) << "the list did not show Notes below the windows";
    const auto memberIcon = [&](QPoint tile) { return QRect(on(tile) - QPoint(30, 53), QSize(60, 60)); };
    const auto putIn = [&](QPoint tile, QPoint row) {
        const QImage before = x().capture();
        x().glideTo(on(tile));
        x().click();
        x().glideTo(on(row));
        x().click();
        return waitForScreen(
            [&](const QImage& screen) { return differingShare(before, screen, memberIcon(tile)) > 0.2; });
    };
    ASSERT_TRUE(putIn(leftTile, QPoint(152, 234))) << "Safari's window did not go into the left tile";
    ASSERT_TRUE(putIn(rightTile, QPoint(152, 496))) << "Notes did not go into the right tile";

    const qsizetype mark = sorvan().lineCount();
    x().glideTo(on(QPoint(editor.width() - (GetParam().apply ? 79 : 191), 669)));
    x().click();
    if (GetParam().apply) {
        const QRegularExpression applied(QStringLiteral("WorkspaceApply: apply complete"));
        ASSERT_FALSE(sorvan().waitForLine(applied, mark).isEmpty()) << "\"Save and Apply\" applied nothing";
    }
    ASSERT_TRUE(waitForWindowGone([&](const NativeWindow& window) { return window.geometry == editor; }))
        << "the editor stayed";
    if (!sorvanWindow([&](const NativeWindow& window) { return window.id == drawer.id; })) {
        const auto again = openDrawer();
        ASSERT_TRUE(again) << "the drawer did not open again";
        drawer = *again;
    }

    const QPoint diagram = firstSceneCard + QPoint(cardColumn, 0);
    const QPoint left = diagram - QPoint(iconOffset, 0);
    const QPoint right = diagram + QPoint(iconOffset, 0);
    QImage seen;
    const bool shown = waitForScreen(
        [&](const QImage& screen) {
            return showsIcon(screen, left, QStringLiteral("com.apple.Safari"))
                && showsIcon(screen, right, QStringLiteral("com.apple.Notes"));
        },
        &seen);
    screenshot(QStringLiteral("new-card"));
    ASSERT_TRUE(showsSceneCard(seen, drawer.geometry.topLeft() + diagram)) << "the drawer shows no card for the new Scene";
    EXPECT_TRUE(shown) << "the new card's tiles are blank: where their icons belong, the left shows "
                       << shareOf(seen, at(left), blankTile, 24) * 100 << "% of a blank tile's colour, the right "
                       << shareOf(seen, at(right), blankTile, 24) * 100 << "%";
}

INSTANTIATE_TEST_SUITE_P(Saves, NewSceneCardJourney,
                         ::testing::Values(SaveCase{"Save", false}, SaveCase{"SaveAndApply", true}),
                         [](const ::testing::TestParamInfo<SaveCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
