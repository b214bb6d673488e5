/*
 * Checks what an open editor does when a Scene's desktop is removed and the coordinator binds the
 * Scene to another. Each test saves Scenes, opens one editor through the coordinator, removes a
 * space, lets the loop run and then rebinds. The model recorded by the factory shows whether the
 * editor followed.
 */
#include "EditorModelTest.h"

namespace sorvan::test {
namespace {

using EditorRebind = EditorModelTest;

TEST_F(EditorRebind, AnOpenEditorTakesOverTheReboundSceneAndSavesItAfterwards)
{
    const WorkspaceDefinition saved =
        saveScene({QStringLiteral("com.example.notes")}, WorkspaceLocationBinding::bound(location(1, 2)));
    run(coordinator->openEditor(saved.workspaceID));
    // Stops the test here if no model was recorded, since front() on an empty vector is undefined.
    ASSERT_EQ(editorModels->models.size(), 1u);
    const std::shared_ptr<WorkspaceEditorModel> model = editorModels->models.front();
    // This edit is still unsaved during the rebind, so the final save shows that it survived.
    model->setName(QStringLiteral("Renamed"));

    sim().desktop().removeSpace(2);
    loop.runFor(std::chrono::seconds(5));
    run(coordinator->rebindDeletedDesktopWorkspaces());

    const WorkspaceDefinition rebound = *run(repository->workspace(saved.workspaceID));
    EXPECT_GT(rebound.revision, saved.revision);
    EXPECT_EQ(model->savedDefinition(), rebound);
    EXPECT_EQ(model->location(), rebound.location);
    EXPECT_EQ(model->message(), QStringLiteral("原桌面已删除，Scene 已绑定到当前桌面。"));

    // Saved over the old revision, the save would be refused as changed elsewhere.
    const WorkspaceDefinition stored = run(coordinator->save(model, *model->selectedScreen()));
    EXPECT_EQ(stored.name, QStringLiteral("Renamed"));
    EXPECT_EQ(stored.location, rebound.location);
    // Revisions must rise twice: once for the rebind, once for this save.
    EXPECT_GT(stored.revision, rebound.revision);
}

TEST_F(EditorRebind, OnlyTheReboundScenesEditorHearsOfIt)
{
    const WorkspaceDefinition moved =
        saveScene({QStringLiteral("com.example.notes")}, WorkspaceLocationBinding::bound(location(1, 2)));
    const WorkspaceDefinition staying =
        saveScene({QStringLiteral("com.example.mail")}, WorkspaceLocationBinding::bound(location(2, 3)));
    // Only this Scene's editor is opened, so front() is its model.
    run(coordinator->openEditor(staying.workspaceID));
    const std::shared_ptr<WorkspaceEditorModel> model = editorModels->models.front();

    sim().desktop().removeSpace(2);
    loop.runFor(std::chrono::seconds(5));
    // Rebinds just the Scene that was on space 2; the open one is on space 3.
    run(coordinator->rebindWorkspace(moved));

    EXPECT_EQ(model->savedDefinition(), staying);
    EXPECT_EQ(model->message(), std::nullopt);
}

} // namespace
} // namespace sorvan::test
