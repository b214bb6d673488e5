#include "editor/WorkspaceEditorModel.h"
#include "editor/views/WorkspaceEditorDrop.h"
#include "editor/views/WorkspaceEditorView.h"
#include "foundation/VirtualLoop.h"
#include "localisation/testing/InLanguage.h"
#include "views/testing/ViewTest.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace sorvan::views {
namespace {

// A new Scene's view on one screen, its model not tied to any coordinator.
class EditorView : public ViewTest {
protected:
    void SetUp() override
    {
        platform::Screen screen;
        screen.frame = screen.visibleFrame = {0, 0, 1440, 875};
        model->fields.screens.set({screen});
        model->setName(QStringLiteral("写作"));
        view.resize(1080, 700);
        show(view, Appearance::light);
    }

    const test::InLanguage chinese{AppLanguage::simplifiedChinese};
    VirtualLoop loop;
    std::shared_ptr<WorkspaceEditorModel> model =
        WorkspaceEditorModel::create({}, std::nullopt, {}, WorkspaceEditorApplicationScan{loop.executor(), {}});
    WorkspaceEditorView view{model, {}};
};

TEST_F(EditorView, TheWindowChooserShieldsTheContentWithoutGreyingIt)
{
    model->fields.isBusy.set(true);
    model->fields.isAssigning.set(true);

    QPushButton& save = *view.saveButton();
    EXPECT_NE(view.childAt(save.mapTo(&view, save.rect().center())), &save) << "a click would reach the button";
    EXPECT_TRUE(view.nameField()->isEnabled()) << "choosing a window is no running operation";
    EXPECT_TRUE(view.closeButton()->isEnabled());
    EXPECT_EQ(view.progressLabel()->text(), QStringLiteral("0 个布局成员"));

    model->fields.isAssigning.set(false);
    EXPECT_EQ(view.childAt(save.mapTo(&view, save.rect().center())), &save);
    EXPECT_FALSE(view.nameField()->isEnabled()) << "still busy";
    EXPECT_EQ(view.progressLabel()->text(), QStringLiteral("正在读取窗口…"));
}

TEST_F(EditorView, DraftEditingWithoutAPendingMigrationKeepsTheSaveButtons)
{
    view.setEditingMigrationDraft(true);

    EXPECT_TRUE(view.saveButton()->isVisible());
    EXPECT_TRUE(view.saveAndApplyButton()->isVisible());
    EXPECT_FALSE(view.draftButton()->isVisible());
}

TEST_F(EditorView, ANewSceneAlwaysHasUnsavedChanges)
{
    view.takeSelectionSnapshot();
    EXPECT_TRUE(view.savedWindowSelections().empty());
    EXPECT_TRUE(view.hasUnsavedChanges());
}

TEST_F(EditorView, ADropFillsThePositionDroppedOnAndARefusedOneChangesNothing)
{
    const QString notes = QStringLiteral("com.example.notes");
    model->fields.choices.modify([&](auto& choices) {
        choices = {WorkspaceApplicationChoice{WorkspaceApplication{notes, QStringLiteral("Notes")}, {}}};
    });
    const std::vector<QUuid> leaves = model->layout().root->leafIDs();
    model->fields.selectedPane.set(leaves[0]);

    EXPECT_FALSE(view.handleDrop({QStringLiteral("sorvan-scene-window:com.example.notes:1:1:unknown")}, leaves[1]));
    EXPECT_TRUE(model->applications().empty());

    EXPECT_TRUE(view.handleDrop({workspaceLaunchDragPayload(notes)}, leaves[1]));
    ASSERT_EQ(model->applications().count(leaves[1]), 1u);
    EXPECT_EQ(model->applications().at(leaves[1]).rawValue, notes);
    EXPECT_EQ(model->applications().count(leaves[0]), 0u);
}

TEST_F(EditorView, ANewSceneInBothAppearances)
{
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
        show(view, appearance);
        view.resize(1080, 700);
        const QImage image =
            screenshot(view, appearance == Appearance::light ? QStringLiteral("new-light") : QStringLiteral("new-dark"));
        EXPECT_FALSE(image.isNull());
    }
}

} // namespace
} // namespace sorvan::views
