/*
 * Drives one repository with many tasks on a single loop and checks that the outcomes add up.
 * Writers, racers and migrations are coroutines that file each commit or refusal in a shared
 * Outcomes. Once the loop is idle, the first test compares those tallies with the number of saves,
 * the receipts in the final document and the file on disk. The second test drops the caller's
 * pointer while an operation is pending, to pin down how long the repository lives.
 */
#include "JournalSamples.h"
#include "RepositoryFixture.h"
#include "RequestSamples.h"

#include "foundation/TaskHandle.h"
#include "localisation/L10n.h"
#include "repository/WorkspaceRepositoryError.h"

#include <algorithm>
#include <set>
#include <string>

namespace sorvan {
namespace {

using namespace samples;

// Shared by all tasks of the first test through a shared_ptr. The vectors have no lock; the tasks
// that fill them are all spawned on the same loop's executor.
struct Outcomes {
    std::vector<WorkspaceRepositoryCommit> applied;  // didApply true
    std::vector<WorkspaceRepositoryCommit> replayed; // didApply false
    std::vector<WorkspaceRepositoryError> raceRefusals;
    std::vector<WorkspaceRepositoryError> migrationRefusals;
    // Kept out of applied until the size of applied has been checked, then added to it for the
    // receipt check.
    std::vector<WorkspaceRepositoryCommit> migrationsCompleted;
};

void record(Outcomes& outcomes, const WorkspaceRepositoryCommit& commit)
{
    (commit.didApply ? outcomes.applied : outcomes.replayed).push_back(commit);
}

// Creates a Scene, updates it from the revision the create produced, and sends the create again.
Task<void> writeScene(std::shared_ptr<WorkspaceRepository> repository, int k, std::shared_ptr<Outcomes> outcomes)
{
    // Kept const and copied for each send, because apply is given its request by move. The copies
    // carry the same operation, which is what lets the repository recognise the second one as a
    // repeat.
    const WorkspaceRepositoryRequest create = createRequest(200 + k, sceneNamed(100 + k, "场景"));
    WorkspaceRepositoryRequest first = create;
    const WorkspaceRepositoryCommit created = co_await repository->apply(std::move(first));
    record(*outcomes, created);
    // Needs the revision the create returned, so the create must have been awaited first.
    WorkspaceRepositoryRequest update = updateRequest(300 + k, sceneNamed(100 + k, "改"), created.resultingWorkspaceRevision);
    const WorkspaceRepositoryCommit updated = co_await repository->apply(std::move(update));
    record(*outcomes, updated);
    WorkspaceRepositoryRequest again = create;
    const WorkspaceRepositoryCommit replayed = co_await repository->apply(std::move(again));
    record(*outcomes, replayed);
}

// Renames Scene 2 from revision 1; only the first of the racers can succeed.
Task<void> race(std::shared_ptr<WorkspaceRepository> repository, int j, std::shared_ptr<Outcomes> outcomes)
{
    WorkspaceDefinition definition = sceneNamed(2, "竞争");
    // Each racer has its own name and operation number (400 to 402), so a losing racer is a rival
    // update and not a repeat of the winner's.
    definition.name += QString::number(j);
    WorkspaceRepositoryRequest request = updateRequest(400 + j, definition, 1);
    try {
        const WorkspaceRepositoryCommit commit = co_await repository->apply(std::move(request));
        record(*outcomes, commit);
    } catch (const WorkspaceRepositoryError& error) {
        outcomes->raceRefusals.push_back(error);
    }
}

// A whole migration of Scene 1; the second of two such tasks must be refused at its begin.
Task<void> migrate(std::shared_ptr<WorkspaceRepository> repository, int operationID,
                   std::shared_ptr<Outcomes> outcomes)
{
    const QUuid id = uuid(operationID);
    // One try spans all the steps, so a task refused at its begin skips the rest and adds nothing
    // to the save count.
    try {
        WorkspaceMigrationIntent intent = intentFor(operationID);
        co_await repository->beginMigration(std::move(intent));
        for (int member = 10; member <= 11; ++member) {
            WorkspaceMigrationMemberProgress progress = arrived(member, 1, 1);
            co_await repository->recordMigrationProgress(id, std::move(progress));
        }
        WorkspaceMigrationVerification check = verification(1, 400);
        co_await repository->recordMigrationVerification(id, std::move(check));
        const WorkspaceRepositoryCommit commit = co_await repository->completeMigration(id, 1);
        outcomes->migrationsCompleted.push_back(commit);
    } catch (const WorkspaceRepositoryError& error) {
        outcomes->migrationRefusals.push_back(error);
    }
}

TEST_F(RepositoryTest, ConcurrentRequestsAndJournalWritesAreEachCommittedOrRefusedAndNoneIsLost)
{
    WorkspaceCatalogDocument start = sceneOnly();
    WorkspaceDefinition second = sceneNamed(2, "阅读");
    second.revision = 1;
    start.workspaces.push_back(second);
    // Written before the repository is opened, so that it starts from this document.
    writeFile(encoded(start));
    const auto repository = openFailing();
    const auto outcomes = std::make_shared<Outcomes>();

    std::vector<TaskHandle<void>> tasks;
    constexpr int writers = 8;
    constexpr int racers = 3;
    for (int k = 0; k < writers; ++k) {
        tasks.push_back(spawn(loop().executor(), writeScene(repository, k, outcomes)));
        if (k < racers)
            tasks.push_back(spawn(loop().executor(), race(repository, k, outcomes)));
        // Two migrations with operation numbers 40 and 70, which the test later uses to tell
        // winner from loser.
        if (k < 2)
            tasks.push_back(spawn(loop().executor(), migrate(repository, 40 + 30 * k, outcomes)));
    }
    loop().runUntilIdle();
    for (const TaskHandle<void>& task : tasks) {
        ASSERT_TRUE(task.isFinished());
        // writeScene catches nothing, so a writer's refusal is meant to surface here instead of
        // only as a wrong count.
        EXPECT_NO_THROW(task.result());
    }

    // Every writer: a create and an update applied, the repeated create answered from its receipt.
    EXPECT_EQ(outcomes->replayed.size(), std::size_t(writers));
    // With 8 writers that is 17: 16 writer commits and the one winning racer. The finished
    // migration is counted separately.
    EXPECT_EQ(outcomes->applied.size(), std::size_t(2 * writers + 1));
    ASSERT_EQ(outcomes->raceRefusals.size(), std::size_t(racers - 1));
    // Every loser expected revision 1 and found 2, the revision the winning update left.
    for (const WorkspaceRepositoryError& error : outcomes->raceRefusals)
        EXPECT_EQ(error, WorkspaceRepositoryError::revisionConflict(uuid(2), 1, 2));
    ASSERT_EQ(outcomes->migrationsCompleted.size(), 1u);
    ASSERT_EQ(outcomes->migrationRefusals.size(), 1u);
    // Taken from the commit, so the test does not depend on which migration the schedule favours.
    const QUuid winner = outcomes->migrationsCompleted[0].document.migrationOperations[0].intent.operationID;
    const QUuid loser = winner == uuid(40) ? uuid(70) : uuid(40);
    const WorkspaceRepositoryError refusal = outcomes->migrationRefusals[0];
    // Which refusal comes depends on timing: the first migration is still active, or it has
    // completed and moved Scene 1 from revision 2 to 3.
    EXPECT_TRUE(refusal == WorkspaceRepositoryError::migrationAlreadyActive(uuid(1), winner)
                || refusal == WorkspaceRepositoryError::revisionConflict(uuid(1), 2, 3))
        << L10n::localizedDescription(refusal).toStdString();
    EXPECT_NE(winner, loser);

    const WorkspaceCatalogDocument final = run(repository->latestDocument());
    // Each writer's two commits, the racer's one and five journal writes.
    EXPECT_EQ(*saves_, 2 * writers + 1 + 5);
    // Each save raises the catalog revision by exactly one, here 16 + 1 + 5 = 22. A lost or
    // doubled write would break the sum.
    EXPECT_EQ(final.catalogRevision, start.catalogRevision + std::uint64_t(*saves_));
    std::set<std::uint64_t> revisions;
    outcomes->applied.push_back(outcomes->migrationsCompleted[0]);
    for (const WorkspaceRepositoryCommit& commit : outcomes->applied) {
        // The insert fails on a duplicate, so no two applied commits may share a catalog revision.
        EXPECT_TRUE(revisions.insert(commit.committedCatalogRevision).second);
        EXPECT_TRUE(std::any_of(final.completedOperations.begin(), final.completedOperations.end(),
                                [&](const WorkspaceOperationReceipt& receipt) {
                                    return receipt.catalogRevision == commit.committedCatalogRevision
                                        && receipt.workspaceID == commit.workspaceID
                                        && receipt.resultingWorkspaceRevision == commit.resultingWorkspaceRevision;
                                }));
    }
    // A replay must report the catalog revision of the original commit, not a new one.
    for (const WorkspaceRepositoryCommit& commit : outcomes->replayed)
        EXPECT_TRUE(revisions.count(commit.committedCatalogRevision));
    EXPECT_EQ(final.workspaces.size(), std::size_t(2 + writers));
    // Scene 2 was updated once by a racer, and each writer's Scene was created at 1 and updated to
    // 2.
    for (const WorkspaceDefinition& definition : final.workspaces)
        EXPECT_EQ(definition.revision, definition.workspaceID == uuid(1) ? 3u : 2u);
    EXPECT_EQ(WorkspaceRepository::decodeDocument(readFile()), final);
}

TEST_F(RepositoryTest, AnOperationHoldsTheRepositoryUntilItsBodyHasRun)
{
    auto repository = open();
    // Watches the lifetime without prolonging it.
    const std::weak_ptr<WorkspaceRepository> watched = repository;
    TaskHandle<WorkspaceRepositoryCommit> created =
        spawn(loop().executor(), repository->apply(createRequest(200, sceneNamed(100, "场景"))));
    // The caller lets go before the strand has run the body.
    repository.reset();
    // Only the pending operation can still own the repository here.
    EXPECT_FALSE(watched.expired());

    loop().runUntilIdle();
    ASSERT_TRUE(created.isFinished());
    EXPECT_TRUE(created.result().didApply);
    // The handle is still in scope, so a finished operation must give up its reference without
    // waiting for the handle to go.
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(WorkspaceRepository::decodeDocument(readFile()).workspaces.size(), 1u);
}

} // namespace
} // namespace sorvan
