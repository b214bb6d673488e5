/*
 * Drives a Scene's migration through the repository's journal, from beginning it through progress
 * and verification to completion, with cancelling and resuming on the way. Each change is tied to
 * an operation version and to the session that runs it, and both must match what is stored.
 * Repeating a request that was already taken returns the stored result without another save; a
 * conflicting one is refused and leaves the catalog as it was. Two tests walk whole sequences, and
 * two tables try single refusals against a prepared catalog.
 */
#include "JournalSamples.h"
#include "RepositoryFixture.h"

#include "localisation/L10n.h"
#include "repository/WorkspaceRepositoryError.h"

#include <functional>

namespace sorvan {
namespace {

using namespace samples;

// Builds the expected refusal the way the repository's text is made, by resolving the key in the
// language now in effect. The reason is part of the error's equality, so a refusal of the right
// case with another reason still fails the test.
WorkspaceRepositoryError needsVerification(int operationID, const char* reason)
{
    return WorkspaceRepositoryError::migrationNeedsVerification(
        uuid(operationID), L10n::text(L10n::Message(QString::fromUtf8(reason))));
}

WorkspaceRepositoryError invalid(const char* reason)
{
    return WorkspaceRepositoryError::invalidDocument(L10n::text(L10n::Message(QString::fromUtf8(reason))));
}

class JournalTest : public RepositoryTest {};

// The order of calls matters, since the numbers build on one another: begin is save 1 and leaves
// catalog revision 2, the first readings of two members are saves 2 and 3, then come a
// verification, a new reading, a second verification and the completion, which is save 7 and
// revision 8.
TEST_F(JournalTest, BeginRecordVerifyAndCompleteAMigrationEachRepeatAnsweredFromWhatIsStored)
{
    writeFile(encoded(sceneOnly()));
    const auto repository = openFailing();

    const WorkspaceMigrationOperation begun = run(repository->beginMigration(intentFor(40)));
    EXPECT_EQ(begun.operationVersion, 1u);
    EXPECT_EQ(begun.status, WorkspaceMigrationStatus::active);
    EXPECT_EQ(begun.draft, intentFor(40).initialDraft);
    EXPECT_EQ(begun.executionSessionID, thisRun());
    EXPECT_EQ(begun.updatedAt, at(200));
    // The ID for the completion's receipt is assigned when the migration begins, so a completion
    // that is asked for twice can be recognised by it.
    EXPECT_FALSE(begun.completionOperationID.isNull());
    // An equal intent under the same ID is a repeat: it returns the stored operation, and the
    // revision and save count below do not move.
    EXPECT_EQ(run(repository->beginMigration(intentFor(40))), begun);
    EXPECT_EQ(run(repository->latestDocument()).catalogRevision, 2u);
    EXPECT_EQ(*saves_, 1);

    run(repository->recordMigrationProgress(uuid(40), arrived(10, 1, 1)));
    run(repository->recordMigrationProgress(uuid(40), arrived(11, 1, 1)));
    // The same reading of member 11 a second time, with the same version and sequence. It is
    // answered from the journal, so there are still two progress entries and three saves.
    const WorkspaceMigrationOperation read = run(repository->recordMigrationProgress(uuid(40), arrived(11, 1, 1)));
    EXPECT_EQ(read.progress.size(), 2u);
    EXPECT_EQ(read.updatedAt, at(301));
    EXPECT_EQ(*saves_, 3);

    EXPECT_TRUE(run(repository->recordMigrationVerification(uuid(40), verification(1, 400))).finalVerification);
    // A later reading needs a later verification.
    EXPECT_FALSE(run(repository->recordMigrationProgress(uuid(40), arrived(10, 1, 2))).finalVerification);
    // Member 10's reading at sequence 2 has just cleared the final verification, so the completion
    // is refused although a verification was recorded before it.
    expectRefused(repository->completeMigration(uuid(40), 1), needsVerification(40, "尚未完成全员位置、布局及视角核验"));
    const WorkspaceMigrationOperation verified =
        run(repository->recordMigrationVerification(uuid(40), verification(1, 410)));
    // The history keeps the first verification too, even though a later reading cancelled its
    // effect.
    EXPECT_EQ(verified.verificationHistory.size(), 2u);
    EXPECT_EQ(verified.updatedAt, at(410));

    const WorkspaceRepositoryCommit completed = run(repository->completeMigration(uuid(40), 1));
    EXPECT_TRUE(completed.didApply);
    EXPECT_EQ(completed.workspaceID, uuid(1));
    EXPECT_EQ(completed.resultingWorkspaceRevision, 3u);
    // The seven saves each raised the catalog by one, from revision 1 to 8; the refused completion
    // and the repeats added nothing.
    EXPECT_EQ(completed.committedCatalogRevision, 8u);
    // Starts from the full sample Scene and changes just the fields a completion may touch, so a
    // change to any other field of the Scene fails the comparison.
    WorkspaceDefinition expectedScene = fullDefinition();
    expectedScene.location = WorkspaceLocationBinding::bound(migrationTarget());
    expectedScene.placement = intentFor(40).initialDraft.placement;
    expectedScene.revision = 3;
    // completeMigration is given no time of its own; the Scene takes the time of the last
    // verification, 410.
    expectedScene.updatedAt = at(410);
    EXPECT_EQ(completed.document.workspaces, std::vector<WorkspaceDefinition>{expectedScene});
    EXPECT_EQ(completed.document.migrationOperations[0].status, WorkspaceMigrationStatus::completed);
    // The receipt is filed under the ID assigned at the beginning and names the very revision that
    // the completion committed.
    EXPECT_EQ(completed.document.completedOperations.back().operationID, begun.completionOperationID);
    EXPECT_EQ(completed.document.completedOperations.back().catalogRevision, completed.document.catalogRevision);
    EXPECT_EQ(*saves_, 7);

    // Completing again returns the same revisions and document, and only the last field, didApply,
    // turns false.
    const WorkspaceRepositoryCommit again = run(repository->completeMigration(uuid(40), 1));
    EXPECT_EQ(again, (WorkspaceRepositoryCommit{completed.document, uuid(1), 3, 8, false}));
    // The begin request is still recognised after completion and returns the finished operation
    // instead of starting a new one.
    EXPECT_EQ(run(repository->beginMigration(intentFor(40))), completed.document.migrationOperations[0]);
    // A higher sequence does not help here: a completed operation takes no more readings, and it
    // cannot be resumed either.
    expectRefused(repository->recordMigrationProgress(uuid(40), arrived(10, 1, 3)),
                  WorkspaceRepositoryError::migrationNotActive(uuid(40)));
    expectRefused(repository->resumeMigration(uuid(40), 1, migrationTarget(), viewpoint(500), at(500)),
                  WorkspaceRepositoryError::migrationNotActive(uuid(40)));
    EXPECT_EQ(*saves_, 7);
    // A second repository reads the file afresh, which shows that the completed state was written
    // and does not live in memory alone.
    EXPECT_EQ(run(open()->latestDocument()), completed.document);
}

// A restart is played by opening the same file under another session ID. The operation can still
// be read, but nothing can be added to it until a resume has tied it to the new session.
TEST_F(JournalTest, AfterARestartOnlyAResumeAtTheSameDisplayAndSpaceLetsTheMigrationGoOn)
{
    writeFile(encoded(sceneOnly()));
    // These two separate openings share the default session ID, so the second may go on recording:
    // what counts is the session and not the repository object.
    run(openFailing()->beginMigration(intentFor(40)));
    const WorkspaceMigrationOperation before =
        run(openFailing()->recordMigrationProgress(uuid(40), arrived(10, 1, 1)));

    const QUuid nextRun = uuid(92);
    const auto repository = openFailing(nextRun);
    EXPECT_EQ(run(repository->migrationOperation(uuid(40))), before);
    // Looking up an unknown operation gives no value, whereas recording progress for one is
    // refused with migrationNotFound.
    EXPECT_EQ(run(repository->migrationOperation(uuid(77))), std::nullopt);

    // Makes evidence observed in the new session, so the refusals below come from the display, the
    // Space or the viewpoint and not from an outdated observation.
    const auto place = [&](const char* display, std::uint64_t spaceID, std::optional<QString> spaceUUID) {
        return WorkspaceLocationEvidence{nextRun, QString::fromUtf8(display), spaceID, spaceUUID, std::nullopt,
                                         std::nullopt, at(500)};
    };
    const WorkspaceLocationEvidence target = place("DISPLAY-B", 33, QStringLiteral("SPACE-B"));
    const auto stale = needsVerification(40, "上次运行的进度不是当前窗口事实，请重新核验");
    // The reading carries the new session throughout and would be acceptable by itself; it is
    // refused because the stored operation still belongs to the previous session.
    WorkspaceMigrationMemberProgress reading = arrived(11, 1, 1);
    reading.runtimeSessionID = nextRun;
    reading.observedPosition = target;
    expectRefused(repository->recordMigrationProgress(uuid(40), reading), stale);
    expectRefused(repository->recordMigrationVerification(uuid(40), verification(1, 400)), stale);
    expectRefused(repository->completeMigration(uuid(40), 1), stale);

    const auto elsewhere = needsVerification(40, "无法确认仍是原迁移目标，请明确选择位置并创建新操作");
    // The Space's UUID matches but the display does not; both have to.
    expectRefused(repository->resumeMigration(uuid(40), 1, place("DISPLAY-C", 12, QStringLiteral("SPACE-B")),
                                              viewpointOf(nextRun, 500), at(500)),
                  elsewhere);
    // A Space number means nothing in another run.
    expectRefused(repository->resumeMigration(uuid(40), 1, place("DISPLAY-B", 12, std::nullopt),
                                              viewpointOf(nextRun, 500), at(500)),
                  elsewhere);
    // The reverse case: the display matches and the Space's UUID differs.
    expectRefused(repository->resumeMigration(uuid(40), 1, place("DISPLAY-B", 12, QStringLiteral("SPACE-C")),
                                              viewpointOf(nextRun, 500), at(500)),
                  elsewhere);
    // The place is right this time, but the viewpoint was taken in the previous session, which is
    // refused with the same reason.
    expectRefused(repository->resumeMigration(uuid(40), 1, place("DISPLAY-B", 33, QStringLiteral("SPACE-B")),
                                              viewpointOf(thisRun(), 500), at(500)),
                  elsewhere);
    // Place and viewpoint are both right, so only the version is left to object to: the caller
    // expects 2 while 1 is stored.
    expectRefused(repository->resumeMigration(uuid(40), 2, place("DISPLAY-B", 33, QStringLiteral("SPACE-B")),
                                              viewpointOf(nextRun, 500), at(500)),
                  WorkspaceRepositoryError::migrationVersionConflict(uuid(40), 2, 1));

    // The time given has a fraction, 500 seconds and 700 milliseconds, to show below what is
    // stored of it.
    const WorkspaceMigrationOperation resumed = run(repository->resumeMigration(
        uuid(40), 1, target, viewpointOf(nextRun, 500), at(500).addMSecs(700)));
    EXPECT_EQ(resumed.operationVersion, 2u);
    // A resume raises the version and also assigns a new completion ID, so the one from before the
    // restart no longer stands for this operation.
    EXPECT_NE(resumed.completionOperationID, before.completionOperationID);
    EXPECT_EQ(resumed.target, target);
    EXPECT_EQ(resumed.executionSessionID, nextRun);
    EXPECT_EQ(resumed.viewpointBefore, viewpointOf(nextRun, 500));
    // The fraction is cut off and not rounded, as 500.7 becomes 500 and not 501. The catalog's
    // loader refuses a date with fractional seconds, so a stored fraction would make the file
    // unreadable at the next start.
    EXPECT_EQ(resumed.updatedAt, at(500));
    // Readings made before the restart are kept, and the intent still describes the original
    // request, although target, session and viewpoint have been replaced.
    EXPECT_EQ(resumed.progress, before.progress);
    EXPECT_EQ(resumed.intent, before.intent);

    // The reading still names version 1, which the resume has replaced by 2; with the version
    // corrected the same reading is taken and becomes the second entry.
    expectRefused(repository->recordMigrationProgress(uuid(40), reading),
                  WorkspaceRepositoryError::migrationVersionConflict(uuid(40), 1, 2));
    reading.operationVersion = 2;
    EXPECT_EQ(run(repository->recordMigrationProgress(uuid(40), reading)).progress.size(), 2u);
    EXPECT_EQ(run(openFailing(nextRun)->latestDocument()), run(repository->latestDocument()));
}

// The table holds functions instead of finished values, so the samples and the localised error
// texts are made while a test runs and not while the table is set up.
struct BeginRefusal {
    const char* name;
    std::function<void(WorkspaceCatalogDocument&)> prepare;
    std::function<WorkspaceMigrationIntent()> intent;
    std::function<WorkspaceRepositoryError()> error;
};

// GoogleTest finds this overload by the parameter's type and prints the row's name in a failure;
// without it a struct would be shown as raw bytes.
void PrintTo(const BeginRefusal& c, std::ostream* os)
{
    *os << c.name;
}

class JournalBeginRefusal : public JournalTest, public ::testing::WithParamInterface<BeginRefusal> {};

// The sample catalog with its migration 40 (completion 41) cancelled, so that Scene 1 has no
// active migration; receipts 50 and 43 (the completion of migration 42).
TEST_P(JournalBeginRefusal, ChangesNothing)
{
    WorkspaceCatalogDocument document = validCatalog();
    // A Scene can have one active migration, so leaving 40 active would make the rows that begin
    // migration 70 fail for that reason and not for their own.
    document.migrationOperations[0].status = WorkspaceMigrationStatus::cancelled;
    // Runs after the cancelling, so a row can undo it, as AnotherActive does.
    GetParam().prepare(document);
    writeFile(encoded(document));
    const QByteArray file = readFile();
    const auto repository = openFailing();

    expectRefused(repository->beginMigration(GetParam().intent()), GetParam().error());
    // Compares the raw bytes of the file as well as the document in memory, since a refusal must
    // touch neither.
    EXPECT_EQ(readFile(), file);
    EXPECT_EQ(run(repository->latestDocument()), document);
}

const auto keep = [](WorkspaceCatalogDocument&) {};
// Shared by the rows that break one of the things an intent pins: the Scene's location, its set of
// members, or the leaf each member sits on.
const char* const pinText = "迁移必须固定当前 Scene 的位置意图和完整成员集合";

// An operation ID counts as used in three ways: as a stored migration (40), as a receipt (50) and
// as the completion ID set aside for a migration (41), even though that migration is cancelled and
// never completed.
INSTANTIATE_TEST_SUITE_P(
    Cases, JournalBeginRefusal,
    ::testing::Values(
        BeginRefusal{"OtherIntentUnderStoredID", keep,
                     [] {
                         // This is the stored intent with nothing but its creation time changed,
                         // which is enough to make it a different request under a used ID.
                         WorkspaceMigrationIntent intent = verifiedOperation(40, 41, WorkspaceMigrationStatus::active).intent;
                         intent.createdAt = at(201);
                         return intent;
                     },
                     [] { return WorkspaceRepositoryError::reusedOperationID(uuid(40)); }},
        BeginRefusal{"ReceiptID", keep, [] { return intentFor(50); },
                     [] { return WorkspaceRepositoryError::reusedOperationID(uuid(50)); }},
        BeginRefusal{"CompletionID", keep, [] { return intentFor(41); },
                     [] { return WorkspaceRepositoryError::reusedOperationID(uuid(41)); }},
        BeginRefusal{"AnotherActive",
                     [](WorkspaceCatalogDocument& d) {
                         // The error names the stored migration 40 and not the new 70, so the
                         // caller knows which one to cancel.
                         d.migrationOperations[0].status = WorkspaceMigrationStatus::active;
                     },
                     [] { return intentFor(70); },
                     [] { return WorkspaceRepositoryError::migrationAlreadyActive(uuid(1), uuid(40)); }},
        BeginRefusal{"SceneGone", keep,
                     [] {
                         WorkspaceMigrationIntent intent = intentFor(70);
                         intent.workspaceID = uuid(8);
                         return intent;
                     },
                     [] { return WorkspaceRepositoryError::workspaceNotFound(uuid(8)); }},
        BeginRefusal{"MadeBeforeTheLastSave", keep,
                     [] {
                         WorkspaceMigrationIntent intent = intentFor(70);
                         // The Scene in the catalog is at revision 2, so an intent based on
                         // revision 1 was made from an outdated copy.
                         intent.baseWorkspaceRevision = 1;
                         return intent;
                     },
                     [] { return WorkspaceRepositoryError::revisionConflict(uuid(1), 1, 2); }},
        BeginRefusal{"OtherSource", keep,
                     [] {
                         WorkspaceMigrationIntent intent = intentFor(70);
                         intent.source = WorkspaceLocationBinding::unbound();
                         return intent;
                     },
                     [] { return invalid(pinText); }},
        BeginRefusal{"MemberLeftOut", keep,
                     [] {
                         WorkspaceMigrationIntent intent = intentFor(70);
                         intent.members.pop_back();
                         return intent;
                     },
                     [] { return invalid(pinText); }},
        BeginRefusal{"MemberOnAnotherLeaf", keep,
                     [] {
                         WorkspaceMigrationIntent intent = intentFor(70);
                         // The members and the leaves are the same sets as before and only their
                         // pairing changes, so comparing the sets alone would let this through.
                         std::swap(intent.members[0].layoutLeafID, intent.members[1].layoutLeafID);
                         return intent;
                     },
                     [] { return invalid(pinText); }},
        BeginRefusal{"ViewpointOfAnotherRun", keep,
                     [] {
                         WorkspaceMigrationIntent intent = intentFor(70);
                         // The intent is otherwise valid; a viewpoint from another session is
                         // refused with the same reason that an operation left over from an
                         // earlier run gets.
                         intent.initialViewpoint.runtimeSessionID = uuid(92);
                         return intent;
                     },
                     [] { return needsVerification(70, "上次运行的进度不是当前窗口事实，请重新核验"); }}));

// The operation ID is kept apart from the reading so that a row can address an operation that does
// not exist. cancelFirst has a default, and the one row that needs it sets it last.
struct ProgressRefusal {
    const char* name;
    int operationID;
    std::function<WorkspaceMigrationMemberProgress()> progress;
    std::function<WorkspaceRepositoryError()> error;
    bool cancelFirst = false;
};

void PrintTo(const ProgressRefusal& c, std::ostream* os)
{
    *os << c.name;
}

class JournalProgressRefusal : public JournalTest, public ::testing::WithParamInterface<ProgressRefusal> {};

// Migration 40 of the sample Scene with member 10 read at sequence 2.
TEST_P(JournalProgressRefusal, ChangesNothing)
{
    writeFile(encoded(sceneOnly()));
    const auto repository = openFailing();
    run(repository->beginMigration(intentFor(40)));
    // Sequence 2 leaves room below it, so the table can try an older reading of member 10 as well
    // as an equal one.
    run(repository->recordMigrationProgress(uuid(40), arrived(10, 1, 2)));
    // Cancelling comes after the first reading and before the snapshot, so the comparison at the
    // end covers the refused call alone.
    if (GetParam().cancelFirst)
        run(repository->cancelMigration(uuid(40), 1, at(350)));
    const WorkspaceCatalogDocument before = run(repository->latestDocument());

    expectRefused(repository->recordMigrationProgress(uuid(GetParam().operationID), GetParam().progress()),
                  GetParam().error());
    EXPECT_EQ(run(repository->latestDocument()), before);
}

const char* const progressText = "迁移进度的成员、读取序号或运行会话无效";

// Arguments of arrived are the member, the operation version and the sequence. Sequences start at
// 1, so 0 is invalid even for member 11, which has no reading yet; member 12 is not part of the
// intent.
INSTANTIATE_TEST_SUITE_P(
    Cases, JournalProgressRefusal,
    ::testing::Values(
        ProgressRefusal{"SequenceZero", 40, [] { return arrived(11, 1, 0); }, [] { return invalid(progressText); }},
        ProgressRefusal{"MemberOutsideTheIntent", 40, [] { return arrived(12, 1, 1); },
                        [] { return invalid(progressText); }},
        ProgressRefusal{"AnotherRun", 40,
                        [] {
                            WorkspaceMigrationMemberProgress progress = arrived(11, 1, 1);
                            progress.runtimeSessionID = uuid(92);
                            return progress;
                        },
                        [] { return invalid(progressText); }},
        ProgressRefusal{"OtherVersion", 40, [] { return arrived(11, 2, 1); },
                        [] { return WorkspaceRepositoryError::migrationVersionConflict(uuid(40), 2, 1); }},
        ProgressRefusal{"UnknownOperation", 77, [] { return arrived(11, 1, 1); },
                        [] { return WorkspaceRepositoryError::migrationNotFound(uuid(77)); }},
        ProgressRefusal{"OtherReadingUnderTheLastSequence", 40,
                        [] {
                            // Sequence 2 is already stored for member 10 with another phase. An
                            // identical reading would be answered as a repeat, but a different one
                            // under the same number is stale, just like the older sequence 1 in
                            // the next row.
                            WorkspaceMigrationMemberProgress progress = arrived(10, 1, 2);
                            progress.phase = WorkspaceMigrationMemberPhase::movedAwaitingLayout;
                            return progress;
                        },
                        [] { return WorkspaceRepositoryError::staleMigrationProgress(uuid(40), uuid(10)); }},
        ProgressRefusal{"OlderSequence", 40, [] { return arrived(10, 1, 1); },
                        [] { return WorkspaceRepositoryError::staleMigrationProgress(uuid(40), uuid(10)); }},
        ProgressRefusal{"Cancelled", 40, [] { return arrived(11, 1, 1); },
                        [] { return WorkspaceRepositoryError::migrationNotActive(uuid(40)); }, true}));

} // namespace
} // namespace sorvan
