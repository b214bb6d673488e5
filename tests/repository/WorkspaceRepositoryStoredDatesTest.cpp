/*
 * Runs one repository write per case with dates that fall inside a second, then compares three
 * views of the result: the catalog in memory, the one a second repository reads from the file, and
 * the value the write returned. A case's function does any earlier steps itself and returns a
 * variant, which the test takes apart to find the matching stored value. Migrations begin with
 * whole-second dates unless beginning is the write under test, so the fractions come from the
 * later steps.
 */
#include "JournalSamples.h"
#include "RepositoryFixture.h"
#include "RequestSamples.h"

#include <functional>
#include <ostream>
#include <variant>

namespace sorvan {
namespace {

using namespace samples;

// An instant inside a second, as a clock reads it.
QDateTime within(int secondsAfter2024, int milliseconds)
{
    // For example, within(500, 250) is 250 ms after at(500). A value of 1000 or more runs on into
    // a later second.
    return at(secondsAfter2024).addMSecs(milliseconds);
}

// What a write hands back: a commit, the operation as stored, or the persisted document.
using HandedBack = std::variant<WorkspaceRepositoryCommit, WorkspaceMigrationOperation, WorkspaceCatalogDocument>;

// The function takes the repository and the loop as arguments because it is built outside a
// fixture and cannot call the fixture's run.
struct WriteCase {
    const char* name;
    // Writes records whose dates fall inside a second, after the steps the write needs.
    std::function<HandedBack(WorkspaceRepository&, VirtualLoop&)> write;
};

void PrintTo(const WriteCase& c, std::ostream* os)
{
    *os << c.name;
}

class RepositoryStoredDates : public RepositoryTest, public ::testing::WithParamInterface<WriteCase> {};

// The file holds whole seconds; the catalog in memory, and what a write hands back, must be
// exactly what a restart reads, or an unchanged Scene would look changed after the restart.
TEST_P(RepositoryStoredDates, MemoryEqualsTheCatalogReadBackAfterARestart)
{
    // Holds Scene 1 but no migration 40, so a case can update the one and begin the other.
    writeFile(encoded(sceneOnly()));
    const auto repository = open();
    const HandedBack handedBack = GetParam().write(*repository, loop());

    const WorkspaceCatalogDocument latest = run(repository->latestDocument());
    // Guards the comparisons below: had nothing been committed, memory and file would agree
    // without proving anything.
    EXPECT_GT(latest.catalogRevision, 1u);
    // The second repository over the same file plays the restart. Were the first to keep 500.250
    // in memory and write 500, the two would differ here.
    EXPECT_EQ(latest, run(open()->latestDocument()));
    // A commit carries the whole document, a migration write returns one operation to look up by
    // its ID, and persist leaves its result in the caller's own document.
    if (const auto* commit = std::get_if<WorkspaceRepositoryCommit>(&handedBack)) {
        EXPECT_EQ(commit->document, latest);
    } else if (const auto* operation = std::get_if<WorkspaceMigrationOperation>(&handedBack)) {
        EXPECT_EQ(run(repository->migrationOperation(operation->intent.operationID)), *operation);
    } else {
        EXPECT_EQ(std::get<WorkspaceCatalogDocument>(handedBack), latest);
    }
}

// The resume case needs the sample target with a sighting time of its own.
WorkspaceLocationEvidence targetSeenAt(QDateTime observedAt)
{
    WorkspaceLocationEvidence target = migrationTarget();
    target.observedAt = std::move(observedAt);
    return target;
}

// A migration begun with whole-second dates, as the intent samples are.
void begin(WorkspaceRepository& repository, VirtualLoop& loop)
{
    (void)loop.runTask(repository.beginMigration(intentFor(40)));
}

// Both members read back at the target, each a fraction of a second after its second.
void readBoth(WorkspaceRepository& repository, VirtualLoop& loop)
{
    for (const int member : {10, 11}) {
        WorkspaceMigrationMemberProgress progress = arrived(member, 1, 1);
        progress.observedAt = within(301, 100 * member);
        // One millisecond short of second 241. The nested position has its own date, which must be
        // brought to a whole second as well as the one on the progress.
        progress.observedPosition->observedAt = within(240, 999);
        (void)loop.runTask(repository.recordMigrationProgress(uuid(40), progress));
    }
}

WorkspaceMigrationVerification verificationWithin()
{
    // The samples qualifier is needed: inside its own initialiser the name verification already
    // means the new variable.
    WorkspaceMigrationVerification verification = samples::verification(1, 400);
    verification.verifiedAt = within(400, 650);
    // The viewpoint was seen 50 ms before the verification, within the same second, and its date
    // lies one level deeper.
    verification.viewpointAfter.observedAt = within(400, 600);
    return verification;
}

INSTANTIATE_TEST_SUITE_P(
    Writes, RepositoryStoredDates,
    ::testing::Values(
        WriteCase{"ApplyCreate",
                  [](WorkspaceRepository& repository, VirtualLoop& loop) -> HandedBack {
                      WorkspaceDefinition definition = sceneNamed(2, "新");
                      // Creation and update are half a second apart within second 500. The
                      // evidence inside the location binding adds a third date, further down in
                      // the definition.
                      definition.createdAt = within(500, 250);
                      definition.updatedAt = within(500, 750);
                      WorkspaceLocationEvidence place = evidence();
                      place.observedAt = within(490, 1);
                      definition.location = WorkspaceLocationBinding::bound(place);
                      return loop.runTask(repository.apply(createRequest(60, definition)));
                  }},
        WriteCase{"ApplyUpdate",
                  [](WorkspaceRepository& repository, VirtualLoop& loop) -> HandedBack {
                      WorkspaceDefinition definition = fullDefinition();
                      definition.updatedAt = within(600, 999);
                      definition.lastClosedAt = within(590, 500);
                      // The snapshot has its own date, so treating just the dates directly on the
                      // definition would leave a fraction behind in memory.
                      definition.lastClosedSnapshot->capturedAt = within(590, 400);
                      return loop.runTask(repository.apply(updateRequest(61, definition, 2)));
                  }},
        WriteCase{"Persist",
                  [](WorkspaceRepository& repository, VirtualLoop& loop) -> HandedBack {
                      WorkspaceCatalogDocument document = loop.runTask(repository.latestDocument());
                      // Persist commits a whole document rather than a request, so dates must be
                      // brought to whole seconds on this path too.
                      document.workspaces[0].updatedAt = within(700, 123);
                      loop.runTask(repository.persist(document));
                      // Returned after the call, because persist has by then updated the caller's
                      // copy, which must equal the catalog in memory.
                      return document;
                  }},
        WriteCase{"BeginMigration",
                  [](WorkspaceRepository& repository, VirtualLoop& loop) -> HandedBack {
                      WorkspaceMigrationIntent intent = intentFor(40);
                      // Three dates at different depths: target 199.900, viewpoint 200.400 and
                      // creation 200.500. They keep their order when taken to whole seconds.
                      intent.createdAt = within(200, 500);
                      intent.initialViewpoint.observedAt = within(200, 400);
                      intent.target.observedAt = within(199, 900);
                      return loop.runTask(repository.beginMigration(intent));
                  }},
        WriteCase{"RecordMigrationProgress",
                  [](WorkspaceRepository& repository, VirtualLoop& loop) -> HandedBack {
                      // Beginning with whole seconds keeps the fractions to the two dates set
                      // below, so a mismatch points at recording progress.
                      begin(repository, loop);
                      WorkspaceMigrationMemberProgress progress = arrived(10, 1, 1);
                      progress.observedAt = within(301, 600);
                      progress.observedPosition->observedAt = within(240, 300);
                      return loop.runTask(repository.recordMigrationProgress(uuid(40), progress));
                  }},
        WriteCase{"RecordMigrationVerification",
                  [](WorkspaceRepository& repository, VirtualLoop& loop) -> HandedBack {
                      begin(repository, loop);
                      readBoth(repository, loop);
                      return loop.runTask(repository.recordMigrationVerification(uuid(40), verificationWithin()));
                  }},
        WriteCase{"CompleteMigration",
                  [](WorkspaceRepository& repository, VirtualLoop& loop) -> HandedBack {
                      begin(repository, loop);
                      // Completion is given no date; the fractions it meets came in with the
                      // progress and the verification recorded before it.
                      readBoth(repository, loop);
                      (void)loop.runTask(repository.recordMigrationVerification(uuid(40), verificationWithin()));
                      // The version is still 1, since recording progress and verification does not
                      // raise it.
                      return loop.runTask(repository.completeMigration(uuid(40), 1));
                  }},
        WriteCase{"ResumeMigration",
                  [](WorkspaceRepository& repository, VirtualLoop& loop) -> HandedBack {
                      begin(repository, loop);
                      WorkspaceMigrationViewpoint viewpoint = viewpointOf(thisRun(), 500);
                      viewpoint.observedAt = within(500, 300);
                      // Sighting, viewpoint and resume time are 500.010, 500.300 and 500.900:
                      // three separate arguments, so bringing just one of them to a whole second
                      // is not enough.
                      return loop.runTask(repository.resumeMigration(uuid(40), 1, targetSeenAt(within(500, 10)),
                                                                     viewpoint, within(500, 900)));
                  }},
        WriteCase{"CancelMigration",
                  [](WorkspaceRepository& repository, VirtualLoop& loop) -> HandedBack {
                      begin(repository, loop);
                      // Five milliseconds are enough to make memory and file differ if the time
                      // were kept as given.
                      return loop.runTask(repository.cancelMigration(uuid(40), 1, within(500, 5)));
                  }},
        WriteCase{"ReplaceMigrationDraft",
                  [](WorkspaceRepository& repository, VirtualLoop& loop) -> HandedBack {
                      begin(repository, loop);
                      // The draft equals the one the migration began with, which leaves the
                      // replacement time as the new date. The migration is still active here: a
                      // draft can be replaced without cancelling first.
                      return loop.runTask(
                          repository.replaceMigrationDraft(uuid(40), 1, intentFor(40).initialDraft, within(500, 800)));
                  }}),
    [](const ::testing::TestParamInfo<WriteCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan
