// The question a Scene card's trash button asks, answered as a person does: with the keys of
// the keyboard, the pointer, or by putting the drawer away.
#include "ProgramEndToEnd.h"

#include "localisation/L10n.h"
#include "overview/views/CardCircleButton.h"
#include "overview/views/WorkspaceOverviewCard.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <ostream>

namespace sorvan::test {
namespace {

class SceneDeletionQuestion : public ProgramEndToEnd {
protected:
    // The drawer on its Scenes tab with the question of the default setup's Scene up.
    void askToDelete()
    {
        startShowing(defaultSetup());
        openTab(OverviewCategory::workspace);
        ASSERT_EQ(sceneNames(), QStringList{QStringLiteral("Writing and Browsing")});
        clickOn(*shownCards<WorkspaceOverviewCard>().front()->deleteButton());
        ASSERT_EQ(questions().size(), 1) << "the trash button asked nothing";
    }

    QStringList sceneNames() const
    {
        QStringList names;
        for (const WorkspaceOverviewCard* card : shownCards<WorkspaceOverviewCard>())
            names << card->card().name;
        return names;
    }

    static QList<QMessageBox*> questions()
    {
        QList<QMessageBox*> shown;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* box = qobject_cast<QMessageBox*>(window); box && box->isVisible())
                shown << box;
        }
        return shown;
    }

    // A key as the keyboard gives it: to the window that has the keyboard.
    void press(Qt::Key key)
    {
        QWindow* focused = QGuiApplication::focusWindow();
        ASSERT_NE(focused, nullptr) << "no window has the keyboard";
        QTest::keyClick(focused, key);
        loop.runUntilIdle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(SceneDeletionQuestion, TakesTheKeyboardWithTheSafeAnswerAsItsDefault)
{
    ASSERT_NO_FATAL_FAILURE(askToDelete());
    QMessageBox& question = *questions().front();
    EXPECT_EQ(QGuiApplication::focusWindow(), question.windowHandle()) << "the drawer kept the keyboard";
    ASSERT_NE(question.defaultButton(), nullptr);
    EXPECT_EQ(question.defaultButton()->text(), L10n::text(L10n::Message(QStringLiteral("取消"))));
    EXPECT_EQ(question.escapeButton(), question.defaultButton());
    screenshotOfTheScreen(QStringLiteral("question"));
}

struct AnswerCase {
    const char* name;
    Qt::Key key;
};

void PrintTo(const AnswerCase& c, std::ostream* out)
{
    *out << c.name;
}

class SceneDeletionKeys : public SceneDeletionQuestion, public ::testing::WithParamInterface<AnswerCase> {};

// Return takes the default, Escape cancels: either way the Scene stays, and so does the drawer.
TEST_P(SceneDeletionKeys, KeepTheSceneAndTheDrawer)
{
    ASSERT_NO_FATAL_FAILURE(askToDelete());
    press(GetParam().key);
    EXPECT_TRUE(questions().isEmpty()) << "the question stayed";
    EXPECT_TRUE(drawer().isVisible()) << "the key reached the drawer behind the question";
    EXPECT_EQ(sceneNames(), QStringList{QStringLiteral("Writing and Browsing")});
}

INSTANTIATE_TEST_SUITE_P(Keys, SceneDeletionKeys,
                         ::testing::Values(AnswerCase{"Return", Qt::Key_Return}, AnswerCase{"Escape", Qt::Key_Escape}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SceneDeletionQuestion, DeleteClickedDeletesTheScene)
{
    ASSERT_NO_FATAL_FAILURE(askToDelete());
    QPushButton* destroy = nullptr;
    for (QAbstractButton* button : questions().front()->buttons()) {
        if (button->text() == L10n::text(L10n::Message(QStringLiteral("删除"))))
            destroy = qobject_cast<QPushButton*>(button);
    }
    ASSERT_NE(destroy, nullptr);
    clickOn(*destroy);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(questions().isEmpty());
    EXPECT_TRUE(sceneNames().isEmpty());
}

// While one question asks, the drawer under it takes no clicks: not the trash button of the
// same card, nor the card itself.
TEST_F(SceneDeletionQuestion, AsksOneQuestionAtATime)
{
    ASSERT_NO_FATAL_FAILURE(askToDelete());
    WorkspaceOverviewCard& card = *shownCards<WorkspaceOverviewCard>().front();
    clickOn(*card.deleteButton());
    clickOn(*card.editButton());
    EXPECT_EQ(questions().size(), 1);
    EXPECT_EQ(shownEditor(), nullptr) << "the drawer took a click while it asked";
}

// The drawer put away from the status item while the question asks: the question goes with
// it, answered as its cancel button would, and the Scene stays.
TEST_F(SceneDeletionQuestion, GoesWithTheDrawer)
{
    ASSERT_NO_FATAL_FAILURE(askToDelete());
    clickStatusItem();
    loop.runFor(std::chrono::seconds(1));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(drawer().isVisible());
    EXPECT_TRUE(questions().isEmpty()) << "the question stayed without its drawer";

    openTab(OverviewCategory::workspace);
    EXPECT_EQ(sceneNames(), QStringList{QStringLiteral("Writing and Browsing")});
}

} // namespace
} // namespace sorvan::test
