// Close over an editor whose save failed: what the person entered is not thrown away without
// asking, and the question answers to the keyboard.
#include "ProgramEndToEnd.h"

#include "editor/views/WorkspaceEditorView.h"
#include "foundation/testing/FileSizeLimit.h"
#include "localisation/L10n.h"
#include "overview/views/BorderedButton.h"
#include "overview/views/CardCircleButton.h"
#include "overview/views/WorkspaceOverviewCard.h"
#include "overview/views/WindowConsoleView.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <ostream>

namespace sorvan::test {
namespace {

// The keys are Chinese literals, hence fromUtf8; reading them as Latin-1 would garble them and no
// button would match.
QString text(const char* key)
{
    return L10n::text(L10n::Message(QString::fromUtf8(key)));
}

// Most tests here get their editor from closeAfterAFailedSave(); those that need no failed save
// open one themselves and set the same field.
class EditorDiscard : public ProgramEndToEnd {
protected:
    // A new Scene's editor whose save failed on a full disk, Close clicked after.
    void closeAfterAFailedSave()
    {
        startShowing(defaultSetup());
        openTab(OverviewCategory::workspace);
        clickOn(*console()->footerCreateButton());
        editor = shownEditor();
        // A failed ASSERT returns from this helper only, so callers wrap the call in
        // ASSERT_NO_FATAL_FAILURE to keep from going on with a null editor.
        ASSERT_NE(editor, nullptr) << "no editor window on show";
        putAnApplicationOnTheFirstTile(*editor);
        QTest::keyClick(editor->nameField(), Qt::Key_End);
        QTest::keyClicks(editor->nameField(), QStringLiteral(" 2"));
        {
            // Leaves room for 64 bytes more than the present catalog: at 1000 bytes the limit is
            // 1064. The new Scene has to need more than that for the save to fail. The inner block
            // ends the limit before Close is clicked.
            const testing::FileSizeLimit limit(rlim_t(contents(catalogPath()).size()) + 64);
            clickOn(*editor->saveButton());
        }
        ASSERT_TRUE(editor->window()->isVisible()) << "the save did not fail";
        clickOn(*editor->closeButton());
    }

    void press(Qt::Key key)
    {
        // The key goes to whichever window has the keyboard, not straight to the question, so a
        // question shown without focus makes the key tests fail.
        QWindow* focused = QGuiApplication::focusWindow();
        ASSERT_NE(focused, nullptr) << "no window has the keyboard";
        QTest::keyClick(focused, key);
        loop.runUntilIdle();
        // Carries out pending deleteLater() calls now, so that a dismissed question is really gone
        // when the caller next asks for it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    WorkspaceEditorView* editor = nullptr;
};

TEST_F(EditorDiscard, CloseAsksWithKeepEditingAsTheDefault)
{
    ASSERT_NO_FATAL_FAILURE(closeAfterAFailedSave());
    EXPECT_TRUE(editor->window()->isVisible()) << "Close threw the edit away without asking";
    QMessageBox* question = editor->discardQuestion();
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(question->isVisible());
    EXPECT_EQ(QGuiApplication::focusWindow(), question->windowHandle()) << "the editor kept the keyboard";
    ASSERT_NE(question->defaultButton(), nullptr);
    EXPECT_EQ(question->defaultButton()->text(), text("继续编辑"));
    // Return and Escape both lead to the button that keeps the editor, so neither key can discard
    // the edit.
    EXPECT_EQ(question->escapeButton(), question->defaultButton());

    // Asked once: a second Close finds the question already there.
    editor->closeWindow();
    // Counts visible boxes only; a hidden one still parented to the window does not matter.
    int shown = 0;
    for (const QMessageBox* box : editor->window()->findChildren<QMessageBox*>())
        shown += box->isVisible() ? 1 : 0;
    EXPECT_EQ(shown, 1);
    screenshotOfTheScreen(QStringLiteral("discard-question"));
}

// ProgramEditorTest.cpp has a KeyCase with other fields; the unnamed namespaces keep the two types
// apart.
struct KeyCase {
    const char* name;
    Qt::Key key;
};

void PrintTo(const KeyCase& c, std::ostream* out)
{
    *out << c.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// base beside the fixture's own.
class EditorDiscardKeys : public EditorDiscard, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(EditorDiscardKeys, KeepTheEditorWithWhatWasEntered)
{
    ASSERT_NO_FATAL_FAILURE(closeAfterAFailedSave());
    ASSERT_NE(editor->discardQuestion(), nullptr);
    press(GetParam().key);
    EXPECT_EQ(editor->discardQuestion(), nullptr) << "the question stayed";
    EXPECT_TRUE(editor->window()->isVisible());
    // The new Scene's name "scene 1" with the typed " 2" after it: the key changed nothing in the
    // field.
    EXPECT_EQ(editor->nameField()->text(), QStringLiteral("scene 1 2"));
}

INSTANTIATE_TEST_SUITE_P(Keys, EditorDiscardKeys,
                         ::testing::Values(KeyCase{"Return", Qt::Key_Return}, KeyCase{"Escape", Qt::Key_Escape}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorDiscard, DiscardClosesTheEditor)
{
    ASSERT_NO_FATAL_FAILURE(closeAfterAFailedSave());
    ASSERT_NE(editor->discardQuestion(), nullptr);
    QAbstractButton* discard = nullptr;
    // The button is picked by its text, and the null check below catches a label that no longer
    // matches.
    for (QAbstractButton* button : editor->discardQuestion()->buttons()) {
        if (button->text() == text("放弃更改"))
            discard = button;
    }
    ASSERT_NE(discard, nullptr);
    clickOn(*discard);
    EXPECT_FALSE(editor->window()->isVisible());
}

// A new Scene left as it opened holds nothing to lose: Close closes at once.
TEST_F(EditorDiscard, AnUntouchedNewSceneClosesWithoutAQuestion)
{
    startShowing(defaultSetup());
    openTab(OverviewCategory::workspace);
    clickOn(*console()->footerCreateButton());
    editor = shownEditor();
    ASSERT_NE(editor, nullptr);
    clickOn(*editor->closeButton());
    EXPECT_EQ(editor->discardQuestion(), nullptr);
    EXPECT_FALSE(editor->window()->isVisible());
}

// A saved Scene opened and closed again without a change.
TEST_F(EditorDiscard, AnUnchangedSavedSceneClosesWithoutAQuestion)
{
    startShowing(defaultSetup());
    openTab(OverviewCategory::workspace);
    ASSERT_EQ(shownCards<WorkspaceOverviewCard>().size(), 1);
    clickOn(*shownCards<WorkspaceOverviewCard>().front()->editButton());
    // Puts the drawer away, so that the later click on Close cannot land on a card.
    clickStatusItem();
    editor = shownEditor();
    ASSERT_NE(editor, nullptr);
    clickOn(*editor->closeButton());
    EXPECT_EQ(editor->discardQuestion(), nullptr);
    EXPECT_FALSE(editor->window()->isVisible());
}

} // namespace
} // namespace sorvan::test
