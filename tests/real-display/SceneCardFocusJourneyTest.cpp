// A Scene applied from its card with the keyboard, on an X server: the focus ring stays on that
// card through the apply, and the next Return acts on it again, never on the card after it.
#include "KeyboardJourneyTest.h"
#include "SetupFile.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace sorvan::test {
namespace {

// From the drawer's top left: the Scenes tab; the second card lies one column right of the first.
const QPoint scenesTab(37, 226);
const int cardColumn = 214;

// The default setup with a copy of its Scene whose name sorts after it: a second card follows
// the first.
QJsonObject withASecondScene()
{
    QJsonObject setup = defaultSetupFile();
    QJsonObject catalog = setup.value(QStringLiteral("sceneCatalog")).toObject();
    QJsonArray scenes = catalog.value(QStringLiteral("workspaces")).toArray();
    QJsonObject copy = scenes.at(0).toObject();
    copy.insert(QStringLiteral("workspaceID"), QStringLiteral("5A1F7C1E-2B3D-4E5F-8A9B-0C1D2E3F4A5C"));
    copy.insert(QStringLiteral("name"), copy.value(QStringLiteral("name")).toString() + QStringLiteral(" 2"));
    QJsonArray members = copy.value(QStringLiteral("members")).toArray();
    for (qsizetype index = 0; index < members.size(); ++index) {
        QJsonObject member = members.at(index).toObject();
        member.insert(QStringLiteral("memberID"), QStringLiteral("E0000000-0000-4000-8000-00000000001%1").arg(index));
        members[index] = member;
    }
    copy.insert(QStringLiteral("members"), members);
    scenes.append(copy);
    catalog.insert(QStringLiteral("workspaces"), scenes);
    setup.insert(QStringLiteral("sceneCatalog"), catalog);
    return setup;
}

class SceneCardFocusJourney : public KeyboardJourneyTest {
protected:
    QPoint at(QPoint inDrawer) const { return drawer.geometry.topLeft() + inDrawer; }

    // Whether the ring is drawn where it was seen around `ring`: the ring's blue along each of
    // its four edges, away from the rounded corners.
    static bool ringStands(const QImage& screen, const QRect& ring)
    {
        constexpr int band = 3;
        constexpr int corner = 8;
        const QRect edges[] = {
            QRect(ring.left() + corner, ring.top(), ring.width() - 2 * corner, band),
            QRect(ring.left() + corner, ring.bottom() - band + 1, ring.width() - 2 * corner, band),
            QRect(ring.left(), ring.top() + corner, band, ring.height() - 2 * corner),
            QRect(ring.right() - band + 1, ring.top() + corner, band, ring.height() - 2 * corner),
        };
        return std::ranges::all_of(edges, [&](const QRect& edge) { return shareOf(screen, edge, ringBlue, 24) > 0.3; });
    }


    // The two Scenes' cards, shown with the keyboard alone after the click that opens the drawer.
    void showTheTwoCards(const QTemporaryDir& folder)
    {
        const QString setup = writeSetupFile(folder, QStringLiteral("two-scenes-setup.json"), withASecondScene());
        ASSERT_FALSE(setup.isEmpty());
        ASSERT_NO_FATAL_FAILURE(startSorvan({}, setup));
        ASSERT_NO_FATAL_FAILURE(openTheDrawerAtRest());
        ASSERT_TRUE(ringTo("Tab", drawer.geometry, at(scenesTab), 8));
        x().key("Return");
        ASSERT_TRUE(sorvan().waitUntil([&] {
            const QImage screen = x().capture();
            return showsSceneCard(screen, at(firstSceneCard)) && showsSceneCard(screen, at(secondCard));
        })) << "Return did not show the two Scenes' cards";
    }

    const QPoint secondCard = firstSceneCard + QPoint(cardColumn, 0);
};

TEST_F(SceneCardFocusJourney, AfterAnApplyFromAFocusedCardReturnActsOnThatCardAgain)
{
    const QTemporaryDir folder;
    ASSERT_NO_FATAL_FAILURE(showTheTwoCards(folder));
    QRect ring;
    ASSERT_TRUE(ringTo("Tab", drawer.geometry, at(firstSceneCard), 12, &ring));
    ASSERT_FALSE(ring.contains(at(secondCard)));
    qsizetype mark = sorvan().lineCount();
    x().key("space");
    ASSERT_FALSE(sorvan().waitForLine(QRegularExpression(QStringLiteral("WorkspaceApply: apply complete")), mark).isEmpty())
        << "Space did not apply the Scene";
    QImage seen;
    EXPECT_TRUE(waitForScreen([&](const QImage& screen) { return ringStands(screen, ring); }, &seen))
        << "the ring left the card the Scene was applied from";
    screenshot(QStringLiteral("after-apply"));

    // Return applies the same Scene again; a Return that reached the next card's edit button
    // would open its editor and apply nothing.
    mark = sorvan().lineCount();
    x().key("Return");
    EXPECT_FALSE(sorvan().waitForLine(QRegularExpression(QStringLiteral("WorkspaceApply: apply complete")), mark).isEmpty())
        << "Return after the apply applied nothing";
    EXPECT_FALSE(sorvanWindow(titled(QStringLiteral("Scene · Layout")))) << "Return opened an editor";
}

// Save and Apply in the editor opened from the card's edit button: once the editor has gone,
// the ring is on that edit button again.
TEST_F(SceneCardFocusJourney, AfterSaveAndApplyTheRingIsBackOnTheEditButtonUsed)
{
    const QTemporaryDir folder;
    ASSERT_NO_FATAL_FAILURE(showTheTwoCards(folder));
    ASSERT_TRUE(ringTo("Tab", drawer.geometry, at(firstSceneCard), 12));
    QRect ring;
    ASSERT_TRUE(ringTo("Tab", drawer.geometry, at(sceneCardEditButton), 1, &ring));
    x().key("Return");
    const auto editor = waitForSettledWindow(titled(QStringLiteral("Scene · Layout")));
    ASSERT_TRUE(editor) << "Return on the edit button opened no editor";

    const qsizetype mark = sorvan().lineCount();
    x().key("Return");
    ASSERT_FALSE(sorvan().waitForLine(QRegularExpression(QStringLiteral("WorkspaceApply: apply complete")), mark).isEmpty())
        << "Return did not save and apply the Scene";
    ASSERT_TRUE(waitForWindowGone([&](const NativeWindow& window) { return window.id == editor->id; }))
        << "the editor stayed after Save and Apply";
    EXPECT_TRUE(waitForScreen([&](const QImage& screen) { return ringStands(screen, ring); }))
        << "the ring is not on the edit button used";
    screenshot(QStringLiteral("after-save-and-apply"));
}

} // namespace
} // namespace sorvan::test
