// A home removed while Sorvan runs (rm -rf): the next save makes it again with its lock, so a
// second copy started then is refused as before; when another copy took the home meanwhile, the
// save says so in words and writes nothing.
#include "ProgramEndToEnd.h"

#include "app/program/HomeLock.h"
#include "app/program/ProgramHome.h"
#include "localisation/L10n.h"
#include "overview/views/BorderedButton.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>

#include <memory>

namespace sorvan::test {
namespace {

class AHomeRemovedWhileRunning : public ProgramEndToEnd {
protected:
    // Opens the editor of a new Scene, then removes the whole home, as `rm -rf` would.
    WorkspaceEditorView* editorOverARemovedHome()
    {
        startShowing(defaultSetup());
        openTab(OverviewCategory::workspace);
        clickOn(*console()->footerCreateButton());
        WorkspaceEditorView* editor = shownEditor();
        EXPECT_NE(editor, nullptr) << "no editor window on show";
        EXPECT_TRUE(QDir(homePath()).removeRecursively());
        return editor;
    }
};

TEST_F(AHomeRemovedWhileRunning, IsMadeAgainWithItsLockSoASecondCopyIsStillRefused)
{
    WorkspaceEditorView* editor = editorOverARemovedHome();
    ASSERT_NE(editor, nullptr);
    clickOn(*editor->saveButton());

    ASSERT_TRUE(QFileInfo::exists(catalogPath())) << "the save made the home again";
    EXPECT_EQ(shownEditor(), nullptr) << "saved";
    EXPECT_THROW(ProgramHome::lock(homePath()), ProgramHome::InUse);
}

TEST_F(AHomeRemovedWhileRunning, TakenByAnotherCopyMeanwhileIsSaidInWordsAndNothingIsWritten)
{
    WorkspaceEditorView* editor = editorOverARemovedHome();
    ASSERT_NE(editor, nullptr);
    const std::unique_ptr<HomeLock> otherCopy = ProgramHome::lock(homePath());
    ASSERT_NE(otherCopy, nullptr);

    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        clickOn(*editor->saveButton());
        ASSERT_TRUE(editor->window()->isVisible()) << "the editor closed as on success";
        const QString message = editor->messageLabel()->text();
        EXPECT_TRUE(message.contains(L10n::text(L10n::Message(
            QStringLiteral("另一个 Sorvan 副本已在使用这个主文件夹，这个副本不再保存 Scene 清单。")))))
            << message.toStdString();
        EXPECT_TRUE(message.contains(L10n::text(
            L10n::Message(QStringLiteral("请退出这个 Sorvan 副本，改用另一个副本。编辑器中的内容尚未保存。")))))
            << message.toStdString();
        EXPECT_FALSE(QFileInfo::exists(catalogPath()));
    }
}

} // namespace
} // namespace sorvan::test
