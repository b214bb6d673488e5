/*
 * Checks how the Scene coordinator hands out migration engines and what its commit callback does.
 * Engines are kept by Scene id and made on request, each with its own driver. The callback is
 * obtained first and run later with a commit, and it has an effect only while the coordinator
 * still exists.
 */
#include "SceneLifecycleTest.h"

namespace sorvan::test {
namespace {

class MigrationCoordinators : public SceneLifecycleTest {};

TEST_F(MigrationCoordinators, EachSceneHasOneEngineMadeOnFirstRequest)
{
    const QUuid first = QUuid::createUuid();
    const QUuid second = QUuid::createUuid();

    const auto engine = coordinator->migrationCoordinator(first);

    EXPECT_EQ(coordinator->migrationCoordinator(first), engine);
    EXPECT_NE(coordinator->migrationCoordinator(second), engine);
    EXPECT_EQ(migrationDriversMade, 2) << "one driver per engine";
    EXPECT_EQ(changes, 0);
}

TEST_F(MigrationCoordinators, ACommittedMigrationClearsTheMismatchMarkAndReportsTheChange)
{
    makeScene(1);
    markLocationMismatch();
    // Setting the mismatch mark may itself report a change, so the count starts again here and the
    // 1 below belongs to the commit alone.
    changes = 0;
    const auto didCommit = coordinator->migrationDidCommit(definition.workspaceID);

    run(didCommit(WorkspaceRepositoryCommit{}));

    EXPECT_EQ(coordinator->locationMismatchWorkspaceIDs().count(definition.workspaceID), 0u);
    EXPECT_EQ(changes, 1);
}

TEST_F(MigrationCoordinators, ACommitAfterTheCoordinatorWentDoesNothing)
{
    const auto didCommit = coordinator->migrationDidCommit(QUuid::createUuid());
    const auto engine = coordinator->migrationCoordinator(QUuid::createUuid());
    const std::weak_ptr<WorkspaceCoordinator> gone = coordinator;
    coordinator.reset();
    ASSERT_TRUE(gone.expired()) << "the engine does not keep the coordinator alive";

    run(didCommit(WorkspaceRepositoryCommit{}));

    EXPECT_EQ(changes, 0);
}

} // namespace
} // namespace sorvan::test
