/*
 * Checks what deleting a Scene clears away and what it has to leave alone. Each test starts from a
 * stored Scene of two members, gives it runtime state such as a remembered window, a migration
 * engine or a status, deletes it through the coordinator and compares what is left. The state may
 * go only once the commit has succeeded: a failed save keeps all of it, and an operation that
 * takes the Scene during the commit keeps its guard.
 */
#include "SceneLifecycleTest.h"

namespace sorvan::test {
namespace {

class DeleteScene : public SceneLifecycleTest {
protected:
    void SetUp() override
    {
        SceneLifecycleTest::SetUp();
        makeScene(2);
    }
    // Asks the repository and not the coordinator, so that what is stored is judged apart from the
    // runtime state.
    bool isStored() { return run(repository->workspace(definition.workspaceID)).has_value(); }
};

TEST_F(DeleteScene, ForgetsEveryRuntimeTraceButLeavesWindowsAndEditorsAlone)
{
    // One trace of each kind is set before the delete, so the empty results expected below come
    // from the delete and not from a Scene that never had any.
    coordinator->rememberWindow(definition.workspaceID, leaf(0), token(members[0].app, members[0].window));
    markLocationMismatch();
    const auto engine = coordinator->migrationCoordinator(definition.workspaceID);
    coordinator->setStatus(definition.workspaceID, WorkspaceRuntimeStatus::partial(QStringLiteral("line")));
    run(coordinator->openEditor(definition.workspaceID));
    const WorkspaceRect before = frameOf(0);
    // The preparation above may have counted changes too; from here on only the delete does.
    changes = 0;

    run(coordinator->deleteWorkspace(definition.workspaceID));

    EXPECT_FALSE(isStored());
    EXPECT_TRUE(coordinator->selectedWindows(definition.workspaceID).empty());
    EXPECT_EQ(coordinator->locationMismatchWorkspaceIDs().count(definition.workspaceID), 0u);
    EXPECT_EQ(coordinator->migrationCoordinators().count(definition.workspaceID), 0u);
    EXPECT_EQ(coordinator->statuses().count(definition.workspaceID), 0u) << "reads as closed";
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(frameOf(0), before);
    EXPECT_EQ(sim().desktop().snapshot().windows.size(), 2u) << "no window closed";
    ASSERT_EQ(coordinator->editors().count(definition.workspaceID), 1u);
    EXPECT_TRUE(coordinator->editors().at(definition.workspaceID)->isOpen());
    // Asked last, because asking makes an engine when there is none; any earlier and the count of
    // zero above would fail.
    EXPECT_NE(coordinator->migrationCoordinator(definition.workspaceID), engine) << "a fresh engine after the delete";
}

TEST_F(DeleteScene, AnUnknownSceneIsNotFound)
{
    const QUuid unknown = QUuid::createUuid();
    const auto refusal = failureOf<WorkspaceLifecycleError>(coordinator->deleteWorkspace(unknown));
    ASSERT_TRUE(refusal);
    EXPECT_EQ(*refusal, WorkspaceLifecycleError::workspaceNotFound(unknown));
    EXPECT_EQ(changes, 0);
}

TEST_F(DeleteScene, ARefusedCommitChangesNothing)
{
    coordinator->rememberWindow(definition.workspaceID, leaf(0), token(members[0].app, members[0].window));
    const auto engine = coordinator->migrationCoordinator(definition.workspaceID);
    coordinator->setStatus(definition.workspaceID, WorkspaceRuntimeStatus::open());
    // Set after the preparation, so that the delete's own commit is the save that fails.
    catalogStorage->failSaves = true;

    EXPECT_TRUE(failureOf<std::runtime_error>(coordinator->deleteWorkspace(definition.workspaceID)));

    catalogStorage->failSaves = false;
    EXPECT_TRUE(isStored());
    // The remembered window, the engine and the status all survive, so none of them may be dropped
    // before the commit has gone through.
    EXPECT_EQ(coordinator->selectedWindows(definition.workspaceID).size(), 1u);
    EXPECT_EQ(coordinator->migrationCoordinator(definition.workspaceID), engine);
    EXPECT_EQ(coordinator->status(definition.workspaceID), WorkspaceRuntimeStatus::open());
    EXPECT_EQ(changes, 0);
}

TEST_F(DeleteScene, KeepsTheBusyStatusOfAnOperationThatTookTheSceneWhileItCommitted)
{
    coordinator->setStatus(definition.workspaceID, WorkspaceRuntimeStatus::open());
    // The Scene is taken after the delete has begun but before it cleans up, so a check for a busy
    // Scene made only at the start would miss it.
    duringNextCommit([&] { coordinator->acquireWorkspace(definition.workspaceID, QStringLiteral("后台迁移")); });

    run(coordinator->deleteWorkspace(definition.workspaceID));

    EXPECT_FALSE(isStored());
    // The status was open before the delete. Taking the Scene made it opening, and the cleanup
    // must not erase that as it does for a Scene nobody holds.
    EXPECT_EQ(coordinator->status(definition.workspaceID), WorkspaceRuntimeStatus::opening())
        << "the migration's busy guard survives";
    EXPECT_TRUE(coordinator->isBusy(definition.workspaceID));
    // The guard still belongs to the operation that took it: its own release ends it, even though
    // the Scene is gone.
    coordinator->releaseWorkspace(definition.workspaceID);
    EXPECT_FALSE(coordinator->isBusy(definition.workspaceID));
}

} // namespace
} // namespace sorvan::test
