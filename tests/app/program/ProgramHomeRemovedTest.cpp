// A home removed while Sorvan runs (rm -rf): the next save makes it again with its lock, so a
// second copy started then is refused as before; when another copy took the home meanwhile, the
// save (of a Scene, or of a preference) says so in words and writes nothing.
#include "ProgramEndToEnd.h"

#include "app/program/HomeLock.h"
#include "app/program/ProgramHome.h"
#include "app/settings/SettingsView.h"
#include "foundation/LogCapture.h"
#include "foundation/LogCategories.h"
#include "localisation/AppLanguage.h"
#include "localisation/L10n.h"
#include "overview/views/BorderedButton.h"
#include "platform/UserDefaults.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>

#include <algorithm>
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
        if (editor)
            putAnApplicationOnTheFirstTile(*editor);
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

// A language chosen in Settings once another copy took the home: it holds for this run, Settings
// says in words why it was not kept, the log says so too, and nothing goes into that copy's home.
TEST_F(AHomeRemovedWhileRunning, TakenByAnotherCopyMeanwhileKeepsAPreferenceOutOfIt)
{
    startShowing(defaultSetup());
    ASSERT_TRUE(QDir(homePath()).removeRecursively());
    const std::unique_ptr<HomeLock> otherCopy = ProgramHome::lock(homePath());
    ASSERT_NE(otherCopy, nullptr);
    QWidget* settings = openSettings();
    ASSERT_NE(settings, nullptr);
    auto* view = settings->findChild<SettingsView*>();
    ASSERT_NE(view, nullptr);

    const LogCapture log;
    const auto german = std::find(allAppLanguages.begin(), allAppLanguages.end(), AppLanguage::german);
    chooseRow(view->languagePicker(), int(german - allAppLanguages.begin()));
    program->delegate()->environment().userDefaults->flush();
    loop.runUntilIdle();

    ASSERT_TRUE(view->languageNotKeptLabel().isVisible());
    EXPECT_EQ(view->languageNotKeptLabel().text(),
              L10n::text(L10n::Message(QStringLiteral("这个语言选择未能保存：另一个 Sorvan 副本已在使用这个主文件夹，这个副本不再保存偏好"
                                                      "设置。它只在这个副本退出前有效；请退出这个副本，改用另一个副本，并在那里再选择一次。"))));
    EXPECT_TRUE(view->languageNotKeptLabel().text().startsWith(QStringLiteral("Diese Sprachwahl")))
        << "in the language chosen, in effect for the run";
    EXPECT_EQ(log.texts(lcSettings())
                  .filter(QStringLiteral("event=preferencesNotSaved"))
                  .filter(QStringLiteral("reason=another copy of Sorvan holds the home's lock"))
                  .size(),
              1)
        << log.texts(lcSettings()).join(u'\n').toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(homePath()).filePath(QStringLiteral("Library/Preferences"))))
        << "nothing written into the other copy's home";
}

} // namespace
} // namespace sorvan::test
