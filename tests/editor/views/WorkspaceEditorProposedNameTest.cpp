// The name Sorvan proposes for a new Scene is Sorvan's, not the person's: it follows the
// language while untouched, and an editor holding it closes without asking.
#include "CoordinatorTest.h"
#include "EditorScan.h"

#include "editor/WorkspaceEditorModel.h"
#include "editor/views/WorkspaceEditorView.h"
#include "views/testing/ViewTest.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <memory>

namespace sorvan::test {
namespace {

// What a person types into `field`, key by key; Backspace for '\b'.
void type(QLineEdit& field, const QString& text)
{
    for (const QChar letter : text) {
        const bool erase = letter == QLatin1Char('\b');
        QKeyEvent typed(QEvent::KeyPress, erase ? Qt::Key_Backspace : Qt::Key(letter.toUpper().unicode()),
                        Qt::NoModifier, erase ? QString() : QString(letter));
        QCoreApplication::sendEvent(&field, &typed);
    }
}

class EditorProposedName : public CoordinatorTest {
public:
    void SetUp() override
    {
        views::ViewEnvironment::ensure();
        CoordinatorTest::SetUp();
        model = WorkspaceEditorModel::create(coordinator, std::nullopt, {}, editorScan(loop.executor(), sim().system()));
        model->proposeName(QStringLiteral("scene 1"));
        view = std::make_unique<WorkspaceEditorView>(model, WorkspaceEditorViewServices{});
        view->show();
        loop.runUntilIdle();
    }

    void TearDown() override
    {
        view.reset();
        model.reset();
        CoordinatorTest::TearDown();
    }

    std::shared_ptr<WorkspaceEditorModel> model;
    std::unique_ptr<WorkspaceEditorView> view;
};

TEST_F(EditorProposedName, FollowsEachProposalUntilThePersonNamesTheScene)
{
    ASSERT_FALSE(view->holdsUnsavedEdit()) << "fixture: the proposal is no edit";

    model->proposeName(QStringLiteral("场景 1"));
    loop.runUntilIdle();
    EXPECT_EQ(view->nameField()->text(), QStringLiteral("场景 1"));
    EXPECT_FALSE(view->holdsUnsavedEdit()) << "the proposal in another language counted as the person's edit";

    view->nameField()->selectAll();
    type(*view->nameField(), QStringLiteral("Desk"));
    loop.runUntilIdle();
    ASSERT_EQ(model->name(), QStringLiteral("Desk")) << "fixture: the person's name reaches the model";
    model->proposeName(QStringLiteral("scene 1"));
    loop.runUntilIdle();
    EXPECT_EQ(model->name(), QStringLiteral("Desk")) << "a proposal replaced the person's name";
    EXPECT_TRUE(view->holdsUnsavedEdit());

    // Emptied by the person, the name stays empty: a proposal takes only its own place.
    view->nameField()->selectAll();
    type(*view->nameField(), QStringLiteral("\b"));
    loop.runUntilIdle();
    model->proposeName(QStringLiteral("scene 1"));
    EXPECT_EQ(model->name(), QString());
}

} // namespace
} // namespace sorvan::test
