/*
 * Drives a stored migration through cancelling, replacing its draft and resuming, and through the
 * refusals around those edits. Both tests write a catalog file, open a repository over it and pass
 * along the version they expect the operation to have; replacing a draft and resuming raise that
 * version, while cancelling leaves it alone. Results are compared with the returned operation or
 * the exact error, and the first test also opens the file anew to see that the last state was
 * stored.
 */
#include "JournalSamples.h"
#include "RepositoryFixture.h"
#include "RequestSamples.h"

#include "localisation/L10n.h"
#include "repository/WorkspaceRepositoryError.h"

namespace sorvan {
namespace {

using namespace samples;

class MigrationEditsTest : public RepositoryTest {};

// The rest of the draft stays that of migration 40, so 0.1, 0.2 and 0.3 give drafts that equality
// can tell apart.
WorkspaceMigrationDraft otherDraft(double anchorX)
{
    WorkspaceMigrationDraft draft = intentFor(40).initialDraft;
    draft.placement.normalizedAnchor = {anchorX, 0.5};
    return draft;
}

TEST_F(MigrationEditsTest, CancelOnceThenRedraftTwiceKeepingTheStatusAndResumeToGoOn)
{
    writeFile(encoded(sceneOnly()));
    const auto repository = openFailing();
    const WorkspaceMigrationOperation begun = run(repository->beginMigration(intentFor(40)));
    run(repository->recordMigrationProgress(uuid(40), arrived(10, 1, 1)));
    run(repository->recordMigrationVerification(uuid(40), verification(1, 400)));

    // The cancel time is 300 ms past second 450, yet updatedAt comes back as second 450 itself,
    // since dates are kept in whole seconds. A cancelled operation has no final verification, but
    // the one recorded above stays in its history.
    const WorkspaceMigrationOperation cancelled = run(repository->cancelMigration(uuid(40), 1, at(450).addMSecs(300)));
    EXPECT_EQ(cancelled.status, WorkspaceMigrationStatus::cancelled);
    EXPECT_FALSE(cancelled.finalVerification);
    EXPECT_EQ(cancelled.verificationHistory.size(), 1u);
    EXPECT_EQ(cancelled.updatedAt, at(450));
    // Cancelling again changes nothing: updatedAt remains 450 rather than 460, and no further save
    // is counted.
    const int saves = *saves_;
    EXPECT_EQ(run(repository->cancelMigration(uuid(40), 1, at(460))), cancelled);
    EXPECT_EQ(*saves_, saves);
    expectRefused(repository->completeMigration(uuid(40), 1), WorkspaceRepositoryError::migrationNotActive(uuid(40)));
    expectRefused(repository->recordMigrationVerification(uuid(40), verification(1, 470)),
                  WorkspaceRepositoryError::migrationNotActive(uuid(40)));

    // Cancelling kept version 1, so the first replacement names 1 and yields 2; the second must
    // then name 2 and yields 3.
    const WorkspaceMigrationOperation first = run(repository->replaceMigrationDraft(uuid(40), 1, otherDraft(0.1), at(470)));
    const WorkspaceMigrationOperation second =
        run(repository->replaceMigrationDraft(uuid(40), 2, otherDraft(0.2), at(480)));
    EXPECT_EQ(first.status, WorkspaceMigrationStatus::cancelled);
    EXPECT_EQ(second.status, WorkspaceMigrationStatus::cancelled);
    EXPECT_EQ(second.operationVersion, 3u);
    EXPECT_EQ(second.draft, otherDraft(0.2));
    EXPECT_EQ(second.updatedAt, at(480));
    EXPECT_EQ(second.progress, cancelled.progress);
    // A replacement draws a new completion ID, so the one that went with the previous draft no
    // longer matches.
    EXPECT_NE(first.completionOperationID, begun.completionOperationID);
    EXPECT_NE(second.completionOperationID, first.completionOperationID);
    // Version 2 was used up by the second replacement. The error gives the version asked for, then
    // the stored one.
    expectRefused(repository->replaceMigrationDraft(uuid(40), 2, otherDraft(0.3), at(490)),
                  WorkspaceRepositoryError::migrationVersionConflict(uuid(40), 2, 3));

    const WorkspaceMigrationOperation resumed =
        run(repository->resumeMigration(uuid(40), 3, migrationTarget(), viewpoint(500), at(500)));
    EXPECT_EQ(resumed.status, WorkspaceMigrationStatus::active);
    EXPECT_EQ(resumed.operationVersion, 4u);
    // A newly opened repository knows only what the file holds, so equality shows that the resumed
    // state was saved.
    EXPECT_EQ(run(open()->migrationOperation(uuid(40))), resumed);
}

TEST_F(MigrationEditsTest, RefusesCompletedUnknownAndStaleOperationsAndAnEditedScene)
{
    writeFile(encoded(validCatalog()));
    const auto repository = openFailing();
    // Migration 42 is completed.
    expectRefused(repository->cancelMigration(uuid(42), 1, at(500)),
                  WorkspaceRepositoryError::migrationNotActive(uuid(42)));
    expectRefused(repository->replaceMigrationDraft(uuid(42), 1, otherDraft(0.1), at(500)),
                  WorkspaceRepositoryError::migrationNotActive(uuid(42)));
    // An ID the catalog does not hold is told apart from one whose migration has ended.
    expectRefused(repository->cancelMigration(uuid(77), 1, at(500)),
                  WorkspaceRepositoryError::migrationNotFound(uuid(77)));
    expectRefused(repository->replaceMigrationDraft(uuid(77), 1, otherDraft(0.1), at(500)),
                  WorkspaceRepositoryError::migrationNotFound(uuid(77)));
    // Migration 40 is at version 1, so naming 2 is refused and changes nothing; the cancel at the
    // end still succeeds with version 1.
    expectRefused(repository->cancelMigration(uuid(40), 2, at(500)),
                  WorkspaceRepositoryError::migrationVersionConflict(uuid(40), 2, 1));

    // Scene 1 saved after migration 40 began: its draft may no longer be replaced.
    WorkspaceDefinition renamed = fullDefinition();
    renamed.name = QStringLiteral("改名");
    // Saving over revision 2 makes it 3, while migration 40 still counts on 2. That gap is the 2
    // and 3 in both refusals below.
    run(repository->apply(updateRequest(60, renamed, 2)));
    expectRefused(repository->replaceMigrationDraft(uuid(40), 1, otherDraft(0.1), at(500)),
                  WorkspaceRepositoryError::revisionConflict(uuid(1), 2, 3));
    expectRefused(repository->resumeMigration(uuid(40), 1, migrationTarget(), viewpoint(500), at(500)),
                  WorkspaceRepositoryError::revisionConflict(uuid(1), 2, 3));
    // Stopping it is still possible.
    EXPECT_EQ(run(repository->cancelMigration(uuid(40), 1, at(500))).status, WorkspaceMigrationStatus::cancelled);
}

} // namespace
} // namespace sorvan
