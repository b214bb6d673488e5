// Where the keyboard goes when one of Sorvan's windows closes, on an X server without a window
// manager: nobody but Sorvan hands it on. With the keys alone after the one click that opens the
// drawer, the drawer has them back after each editor closes.
#include "KeyboardJourneyTest.h"

#include <QRegularExpression>

#include <algorithm>

namespace sorvan::test {
namespace {

// From the drawer's top left: the Scenes tab and "New Scene" in the footer.
const QPoint scenesTab(37, 226);
const QPoint newSceneButton(69, 691);

class KeyboardHandOver : public KeyboardJourneyTest {
protected:
    void openTheScenesByKeys()
    {
        ASSERT_NO_FATAL_FAILURE(startSorvan());
        ASSERT_NO_FATAL_FAILURE(openTheDrawerAtRest());
        ASSERT_TRUE(ringTo("Tab", drawer.geometry, at(scenesTab), 8));
        x().key("Return");
        ASSERT_TRUE(sorvan().waitUntil([&] { return showsSceneCard(x().capture(), at(firstSceneCard)); }))
            << "Return did not show the Scenes";
    }

    // The card's face holds its buttons: its edit button is the stop after it.
    void ringToTheEditButton()
    {
        ASSERT_TRUE(ringTo("Tab", drawer.geometry, at(firstSceneCard), 12));
        ASSERT_TRUE(ringTo("Tab", drawer.geometry, at(sceneCardEditButton), 1));
    }

    QPoint at(QPoint inDrawer) const { return drawer.geometry.topLeft() + inDrawer; }

    NativeWindow openEditorWith(const char* key)
    {
        x().key(key);
        const auto editor = waitForSettledWindow(titled(QStringLiteral("Scene · Layout")));
        if (!editor)
            ADD_FAILURE() << "no editor opened";
        return editor.value_or(NativeWindow{});
    }

    // After a window of Sorvan's closed: the X focus is on one of Sorvan's windows, and the
    // next Tab moves the drawer's focus ring.
    void expectTheDrawerHasTheKeys(const char* after)
    {
        SCOPED_TRACE(after);
        // The hand-over follows the close: wait for it.
        unsigned long focus = 0;
        const bool sorvans = sorvan().waitUntil([&] {
            focus = x().inputFocus();
            const std::vector<NativeWindow> windows = sorvanWindows();
            return std::ranges::any_of(windows, [&](const NativeWindow& window) { return window.id == focus; });
        });
        EXPECT_TRUE(sorvans) << "the X focus is on window " << focus << ", none of Sorvan's";
        const QImage before = x().capture();
        x().key("Tab");
        QRect ring;
        EXPECT_TRUE(waitForScreen([&](const QImage& screen) {
            ring = boundsOfNew(before, screen, drawer.geometry, ringBlue, 24);
            return ring.width() >= 20 && ring.height() >= 20;
        })) << "Tab moved no focus ring in the drawer";
    }
};

TEST_F(KeyboardHandOver, EachClosedEditorGivesTheKeysBackToTheDrawer)
{
    ASSERT_NO_FATAL_FAILURE(openTheScenesByKeys());

    // "New Scene", closed unchanged with Escape.
    ASSERT_TRUE(ringTo("Tab", drawer.geometry, at(newSceneButton), 12));
    NativeWindow editor = openEditorWith("Return");
    ASSERT_NE(editor.id, 0u);
    x().key("Escape");
    ASSERT_TRUE(waitForWindowGone([&](const NativeWindow& window) { return window.id == editor.id; }))
        << "Escape did not close the new Scene's editor";
    expectTheDrawerHasTheKeys("after Escape in a new Scene's editor");

    // The Scene's editor from its card's edit button; Return saves and applies it.
    ASSERT_NO_FATAL_FAILURE(ringToTheEditButton());
    editor = openEditorWith("Return");
    ASSERT_NE(editor.id, 0u);
    const qsizetype mark = sorvan().lineCount();
    x().key("Return");
    ASSERT_FALSE(sorvan().waitForLine(QRegularExpression(QStringLiteral("WorkspaceApply: apply complete")), mark).isEmpty())
        << "Return did not save and apply the Scene";
    ASSERT_TRUE(waitForWindowGone([&](const NativeWindow& window) { return window.id == editor.id; }))
        << "the editor stayed after Save and Apply";
    expectTheDrawerHasTheKeys("after Save and Apply");

    // Once more, closed with Escape unchanged.
    ASSERT_NO_FATAL_FAILURE(ringToTheEditButton());
    editor = openEditorWith("Return");
    ASSERT_NE(editor.id, 0u);
    x().key("Escape");
    ASSERT_TRUE(waitForWindowGone([&](const NativeWindow& window) { return window.id == editor.id; }))
        << "Escape did not close the editor";
    expectTheDrawerHasTheKeys("after Escape in the Scene's editor");
}

// Tab goes down the drawer as it is drawn: from the Scenes tab to the Scene's card, and only
// then to the footer's "New Scene".
TEST_F(KeyboardHandOver, TabVisitsTheCardsBeforeTheFooter)
{
    ASSERT_NO_FATAL_FAILURE(openTheScenesByKeys());
    std::vector<std::string> visited;
    for (int press = 0; press < 8 && (visited.empty() || visited.back() != "New Scene"); ++press) {
        const QImage before = x().capture();
        x().key("Tab");
        QRect ring;
        ASSERT_TRUE(waitForScreen([&](const QImage& screen) {
            ring = boundsOfNew(before, screen, drawer.geometry, ringBlue, 24);
            return ring.width() >= 20 && ring.height() >= 20;
        })) << "Tab #" << press + 1 << " showed no focus ring";
        if (ring.contains(at(firstSceneCard)))
            visited.emplace_back("card");
        else if (ring.contains(at(newSceneButton)))
            visited.emplace_back("New Scene");
    }
    EXPECT_EQ(visited, (std::vector<std::string>{"card", "New Scene"}));
}

} // namespace
} // namespace sorvan::test
