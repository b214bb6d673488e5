/*
 * Drives an apply of the Scene through the shared fixture and looks at the screen at separate
 * moments: straight after the click, when panes should lie over the drawn tiles, and after
 * loop.runUntilIdle(), when they should be gone. One test starts from the overview card, another
 * from the editor's save-and-apply button. The last gives one application a second window, so the
 * loop goes idle with the apply still waiting, and only the answer in the chooser lets it finish.
 */
#include "ProgramApplyProgress.h"

#include "editor/views/WorkspaceApplyPaneState.h"
#include "editor/views/WorkspaceApplyPaneView.h"
#include "editor/views/WorkspaceEditorView.h"
#include "editor/views/WorkspaceWindowChooser.h"

#include <QApplication>
#include <QComboBox>

#include <algorithm>

namespace sorvan::test {
namespace {

TEST_F(ProgramApplyProgress, ApplyingTheSceneShowsOnePaneOverEachDrawnTileThenNone)
{
    startShowing();
    WorkspaceOverviewCard* card = clickTheScenesCard();
    ASSERT_NE(card, nullptr);

    // Must come before the loop is drained: runUntilIdle() carries the apply to its end, and by
    // then there are no panes left to check.
    EXPECT_TRUE(panesCoverTheDrawnTiles(card->card()));
    screenshotOfTheScreen(QStringLiteral("panes-during-apply"));

    loop.runUntilIdle();
    EXPECT_TRUE(panes().empty());
    EXPECT_TRUE(WorkspaceOverviewCard::isApplied(card->card().runtimeStatus));
    screenshotOfTheScreen(QStringLiteral("after-apply"));
}

// "保存并应用" in the Scene's editor shows the same panes over the drawn tiles, then closes
// the editor once the windows are in their tiles.
TEST_F(ProgramApplyProgress, SaveAndApplyFromTheEditorShowsThePanesThenClosesTheEditor)
{
    startShowing();
    WorkspaceOverviewCard* card = showTheScenesCard();
    ASSERT_NE(card, nullptr);
    click(*card->editButton());
    loop.runUntilIdle();
    WorkspaceEditorView* editor = nullptr;
    // Looks through the top-level windows for a visible one that holds an editor; hidden windows
    // are passed over, and the last match wins.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* content = window->findChild<WorkspaceEditorView*>(); content && window->isVisible())
            editor = content;
    }
    ASSERT_NE(editor, nullptr);

    click(*editor->saveAndApplyButton());

    EXPECT_TRUE(panesCoverTheDrawnTiles(card->card()));
    EXPECT_TRUE(editor->window()->isVisible()) << "open while the apply runs";
    loop.runUntilIdle();
    EXPECT_TRUE(panes().empty());
    // The editor pointer is used once more after the close, so the window may be hidden by then
    // but not deleted.
    EXPECT_FALSE(editor->window()->isVisible());
}

TEST_F(ProgramApplyProgress, AMemberWithTwoWindowsAndNoHintsTakesTheWindowTheUserChooses)
{
    startShowing();
    const QString textEdit = QStringLiteral("com.apple.TextEdit");
    const sim::SimDesktopSetup desktop = program->desktop()->snapshot();
    // The iterator points into the local snapshot, which therefore has to outlive it.
    const auto process = std::find_if(desktop.processes.begin(), desktop.processes.end(),
                                      [&](const sim::SimProcess& p) { return p.bundleIdentifier == textEdit; });
    ASSERT_NE(process, desktop.processes.end());
    sim::SimWindow second;
    // The same process owns both windows, which is what makes the choice ambiguous.
    second.ownerPID = process->pid;
    second.bounds = {420, 260, 560, 380};
    second.spaces = {desktop.displays.front().currentSpace};
    second.title = QStringLiteral("Second draft");
    // The number, not the title, identifies the window when its final place is checked.
    const std::uint32_t chosenNumber = program->desktop()->openWindow(second).number;
    loop.runUntilIdle();

    WorkspaceOverviewCard* card = clickTheScenesCard();
    ASSERT_NE(card, nullptr);
    loop.runUntilIdle();

    WorkspaceWindowChooser* shown = chooser();
    ASSERT_NE(shown, nullptr) << "the apply asks which window to use";
    ASSERT_EQ(shown->popUp()->count(), 2);
    // Matches on part of the text because a row also names the display and desktop; findText()
    // gives -1 when no row fits.
    const int secondItem = shown->popUp()->findText(QStringLiteral("Second draft"), Qt::MatchContains);
    ASSERT_GE(secondItem, 0);
    for (int row = 0; row < shown->popUp()->count(); ++row) {
        EXPECT_TRUE(shown->popUp()->itemText(row).contains(QStringLiteral(" · Display 1 · Desktop 1")))
            << "the row says where its window is: " << shown->popUp()->itemText(row).toStdString();
    }
    // Kept in a local so that begin() and end() belong to the same list.
    const std::vector<WorkspaceApplyPaneView*> waiting = panes();
    EXPECT_TRUE(std::any_of(waiting.begin(), waiting.end(), [](const WorkspaceApplyPaneView* pane) {
        return pane->stateText() == text(WorkspaceApplyPaneState::choosing);
    })) << "the member's pane says what the apply waits for";
    screenshotOfTheScreen(QStringLiteral("chooser-over-the-panes"));

    // Selecting the row does not finish the choice; the click on the use button does.
    shown->popUp()->setCurrentIndex(secondItem);
    click(*shown->useButton());
    loop.runUntilIdle();

    EXPECT_EQ(chooser(), nullptr);
    EXPECT_TRUE(liesInTileOf(chosenNumber, card->card(), textEdit));
    EXPECT_TRUE(panes().empty());
    screenshotOfTheScreen(QStringLiteral("chosen-window-in-its-tile"));
}

} // namespace
} // namespace sorvan::test
