/*
 * Opens the discard question over a shown editor in several languages and checks that the last
 * line of its explanation has a length of at least four. Each run also takes a screenshot,
 * labelled with the language code.
 */
#include "editor/views/WorkspaceEditorDiscardQuestion.h"

#include "localisation/testing/InLanguage.h"
#include "views/testing/ViewTest.h"

#include <QLabel>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <string>

namespace sorvan::views {
namespace {

class DiscardQuestionLines : public ViewTest, public ::testing::WithParamInterface<AppLanguage> {};

// The question's explanation, at the width its alert gives it, never ends with a character or
// two alone on its last line ("复。").
TEST_P(DiscardQuestionLines, LeaveNoLoneCharacterOnTheLastLine)
{
    // Named so that it lives to the end of the test; a temporary would be gone before the question
    // is built.
    const test::InLanguage language(GetParam());
    QWidget editor;
    editor.resize(720, 560);
    show(editor, Appearance::light);
    QMessageBox* question = askToDiscardEdit(editor, {});
    ASSERT_NE(question, nullptr);
    // Runs the pending show and layout events, as the visibility and line checks below need a
    // laid-out label.
    QApplication::processEvents();
    const auto* explanation = question->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel"));
    ASSERT_NE(explanation, nullptr);
    ASSERT_TRUE(explanation->isVisible());
    EXPECT_GE(lastLineLength(*explanation), 4) << "a stray last line: " << explanation->text().toStdString();
    screenshot(*question, code(GetParam()));
    question->close();
}

// Hyphens become underscores because GoogleTest does not accept them in test names.
INSTANTIATE_TEST_SUITE_P(Languages, DiscardQuestionLines,
                         ::testing::Values(AppLanguage::simplifiedChinese, AppLanguage::traditionalChinese,
                                           AppLanguage::japanese, AppLanguage::korean, AppLanguage::english,
                                           AppLanguage::german),
                         [](const auto& info) { return code(info.param).replace(u'-', u'_').toStdString(); });

} // namespace
} // namespace sorvan::views
