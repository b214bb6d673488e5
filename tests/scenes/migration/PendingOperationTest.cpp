// Loading a Scene's pending migration, the verified member count and the observed state.

#include "MigrationTest.h"

#include "localisation/Localization.h"

#include <ostream>
#include <string>

namespace sorvan::test {
namespace {

// One step of a journal's history. Operations of the Scene are numbered in the order begun.
enum class Step { beginOwn, beginOther, cancelLast, completeLast, resumeFirst };

// A case replays its history against a fresh journal and states what one load must then show. A
// case without a loaded index expects the coordinator to show no operation, no target and no
// message.
struct PendingCase {
    std::string name;
    std::vector<Step> history;
    WorkspaceMigrationPhase phase;
    // Counts beginOwn steps from zero; beginOther steps take no number. In {beginOwn, cancelLast,
    // beginOwn, cancelLast, resumeFirst} index 1 is the second beginOwn, whatever happened to the
    // first one since.
    std::optional<int> loaded; // which of the Scene's operations, in the order begun
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PendingCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const PendingCase& c, std::ostream* os)
{
    *os << c.name;
}

// MigrationTest also serves plain TEST_F tests, so the parameter comes in through
// WithParamInterface rather than through TestWithParam, which would bring a second Test base.
class PendingOperation : public MigrationTest, public ::testing::WithParamInterface<PendingCase> {};

TEST_P(PendingOperation, IsTheNewestOperationOfTheSceneThatIsNotCompleted)
{
    const WorkspaceDefinition mine = saveScene(1);
    const WorkspaceDefinition other = saveScene(1);
    // Holds the operations of this Scene only. The steps cancelLast, completeLast and resumeFirst
    // reach into it without a check, so a history must have a beginOwn before any of them.
    std::vector<WorkspaceMigrationOperation> begun;
    for (const Step step : GetParam().history) {
        switch (step) {
        case Step::beginOwn:
            begun.push_back(begin(mine.workspaceID));
            break;
        case Step::beginOther:
            // The result is dropped on purpose: a later cancelLast or completeLast still means the
            // last operation of this Scene.
            begin(other.workspaceID);
            break;
        case Step::cancelLast:
            // The returned operation replaces the entry, so a later step works from the cancelled
            // state and not from the one first begun.
            begun.back() = cancel(begun.back());
            break;
        case Step::completeLast:
            // The entry keeps its state from before completion. No case steps on a completed entry
            // again, and the comparison below takes only its id.
            complete(begun.back());
            break;
        case Step::resumeFirst:
            // The operation is read back from the journal by id before it is resumed. It keeps its
            // place in the order begun, so it stays older than one begun after it.
            begun.front() = resume(stored(begun.front().id()));
            break;
        }
    }

    run(coordinator->loadPendingOperation(mine.workspaceID));

    // The coordinator takes on the Scene asked for even when nothing is pending, so this holds for
    // the idle cases too.
    EXPECT_EQ(coordinator->workspaceID().value(), mine.workspaceID);
    EXPECT_EQ(coordinator->phase().value(), GetParam().phase);
    if (!GetParam().loaded) {
        EXPECT_EQ(coordinator->operation().value(), std::nullopt);
        EXPECT_EQ(coordinator->requestedTarget().value(), std::nullopt);
        EXPECT_EQ(coordinator->messageContent().value(), std::nullopt);
        return;
    }
    // The expectation is read from the journal after the load, not taken from the copies in begun,
    // some of which are out of date by now. An index beyond the operations begun throws in at().
    const WorkspaceMigrationOperation expected = stored(begun.at(*GetParam().loaded).id());
    EXPECT_EQ(coordinator->operation().value(), expected);
    EXPECT_EQ(coordinator->requestedTarget().value(), expected.target);
    // Active and cancelled operations share this one message; only the phase tells paused from
    // cancelled.
    EXPECT_EQ(coordinator->message(),
              QStringLiteral("迁移待核验；上次进度仅作记录，继续时会重新检查全部成员、位置及配置版本。"));
}

// The cases separate newest from active. In NewerCancelledOverOlderActive the first operation is
// active again, yet the second, cancelled one is loaded, since it was begun later. In
// CancelledBehindANewerCompleted the newest is completed and is passed over, so index 0 is loaded.
INSTANTIATE_TEST_SUITE_P(
    Journals, PendingOperation,
    ::testing::Values(
        PendingCase{"Empty", {}, WorkspaceMigrationPhase::idle, std::nullopt},
        PendingCase{"OnlyCompleted", {Step::beginOwn, Step::completeLast}, WorkspaceMigrationPhase::idle, std::nullopt},
        PendingCase{"Active", {Step::beginOwn}, WorkspaceMigrationPhase::paused, 0},
        PendingCase{"Cancelled", {Step::beginOwn, Step::cancelLast}, WorkspaceMigrationPhase::cancelled, 0},
        PendingCase{"NewerCancelledOverOlderActive",
                    {Step::beginOwn, Step::cancelLast, Step::beginOwn, Step::cancelLast, Step::resumeFirst},
                    WorkspaceMigrationPhase::cancelled, 1},
        PendingCase{"CancelledBehindANewerCompleted",
                    {Step::beginOwn, Step::cancelLast, Step::beginOwn, Step::completeLast},
                    WorkspaceMigrationPhase::cancelled, 0},
        PendingCase{"OnlyOtherScenes", {Step::beginOther}, WorkspaceMigrationPhase::idle, std::nullopt},
        PendingCase{"OtherScenesIgnored", {Step::beginOwn, Step::cancelLast, Step::beginOther},
                    WorkspaceMigrationPhase::cancelled, 0}),
    [](const auto& info) { return info.param.name; });

TEST_F(MigrationTest, LoadingWhileARunGoesChangesNothing)
{
    const WorkspaceDefinition mine = saveScene(1);
    const WorkspaceDefinition other = saveScene(1);
    // The other Scene gets an operation that a load would normally show, so an unchanged
    // coordinator cannot be put down to an empty journal.
    begin(other.workspaceID);
    // The run belongs to the first Scene and is still preparing, without an operation of its own;
    // the checks below expect just that state after the load.
    coordinator->beginRun(mine.workspaceID, targetPlace());

    run(coordinator->loadPendingOperation(other.workspaceID));

    EXPECT_EQ(coordinator->workspaceID().value(), mine.workspaceID);
    EXPECT_EQ(coordinator->operation().value(), std::nullopt);
    EXPECT_EQ(coordinator->phase().value(), WorkspaceMigrationPhase::preparing);
    EXPECT_EQ(coordinator->messageContent().value(), std::nullopt);
}

// A start while a load reads the journal. The repository runs on a loop of its own, so its
// reads wait until the test drives that loop: the load's answer arrives once the run began.
TEST_F(MigrationTest, AStartDuringALoadRunsToItsOwnTargetAndTheLoadLeavesItAlone)
{
    const WorkspaceDefinition mine = saveScene(1);
    cancel(begin(mine.workspaceID)); // pending, towards targetPlace()
    // Work queued here stands still until the loop below drives it, which lets the test fix the
    // order of the load and the start.
    VirtualLoop repositoryLoop;
    const std::shared_ptr<WorkspaceMigrationCoordinator> held =
        coordinatorOver(repositoryOn(repositoryLoop.executor()));
    const WorkspaceLocationEvidence chosen = place(QStringLiteral("DISPLAY-B"), 3, QStringLiteral("SPACE-3"));

    // Running the loop for zero time takes the load as far as its first wait on the repository.
    // Only then is the start spawned, so the load is truly under way when the run begins.
    auto load = spawn(loop.executor(), held->loadPendingOperation(mine.workspaceID));
    loop.runFor(VirtualClock::Duration::zero());
    auto start = spawn(loop.executor(), held->start(mine.workspaceID, chosen));
    loop.runFor(VirtualClock::Duration::zero());
    // The repository loop has not been driven yet, so the run is known to have begun before the
    // load got its answer.
    ASSERT_TRUE(held->isRunning().value());
    // Each side may wait on the other, so the two loops take turns. The bound of 50 rounds turns a
    // task that never ends into a failed assertion instead of a hanging test.
    for (int round = 0; round < 50 && !(load.isFinished() && start.isFinished()); ++round) {
        repositoryLoop.runFor(VirtualClock::Duration::zero());
        loop.runFor(VirtualClock::Duration::zero());
    }

    ASSERT_TRUE(load.isFinished() && start.isFinished());
    // The run's first resolve is of the place asked for; its checks resolve what that gave.
    ASSERT_FALSE(world->resolveRequests.empty());
    EXPECT_EQ(world->resolveRequests.front(), chosen);
    // The load read an operation towards targetPlace(), so a late answer that was still applied
    // would show here as the wrong target.
    EXPECT_EQ(held->requestedTarget().value(), chosen);
    EXPECT_EQ(held->operation().value(), std::nullopt) << "the cancelled operation the load read is not shown";
}

// Counts the members whose last record is verified under the version in force.
class VerifiedMemberCount : public MigrationTest {
protected:
    // The operation has to be in the journal before the load, and loaded before record() is used,
    // because progress is recorded through the coordinator's current operation.
    void SetUp() override
    {
        MigrationTest::SetUp();
        scene_ = saveScene(3);
        operation_ = begin(scene_.workspaceID);
        run(coordinator->loadPendingOperation(scene_.workspaceID));
    }

    // The member is an index from 0 to 2 into the Scene's members. All records use the same window
    // and place, so only the member and the phase differ between them.
    void record(int member, WorkspaceMigrationMemberPhase phase)
    {
        const WorkspaceMigrationWindowObservation observation{MigrationWorld::standardWindow(1), targetPlace()};
        run(coordinator->recordMemberProgress(scene_.members.at(member).memberID, phase, observation, {}));
    }

    WorkspaceDefinition scene_;
    // The operation as it was begun. Records made later do not reach this copy, so tests take its
    // id and read the stored one.
    WorkspaceMigrationOperation operation_;
};

TEST_F(VerifiedMemberCount, CountsOnlyLastRecordsVerifiedUnderTheCurrentVersion)
{
    EXPECT_EQ(coordinator->verifiedMemberCount(), 0u);
    record(0, WorkspaceMigrationMemberPhase::verified);
    record(1, WorkspaceMigrationMemberPhase::verified);
    // Member 1 was verified one line above, and this later record takes that back: the count goes
    // from 2 to 1. Member 2 never adds to it.
    record(1, WorkspaceMigrationMemberPhase::movedAwaitingLayout);
    record(2, WorkspaceMigrationMemberPhase::movedAwaitingLayout);
    EXPECT_EQ(coordinator->verifiedMemberCount(), 1u) << "only member 0's last record is verified";

    // A new draft: the verification of version 1 no longer counts.
    replaceDraft(stored(operation_.id()));
    // The coordinator is loaded again to work on the replaced draft.
    run(coordinator->loadPendingOperation(scene_.workspaceID));
    EXPECT_EQ(coordinator->verifiedMemberCount(), 0u);
    // Member 2 was not verified before the new draft. A count of 1 rather than 2 shows that member
    // 0's old verification stays out.
    record(2, WorkspaceMigrationMemberPhase::verified);
    EXPECT_EQ(coordinator->verifiedMemberCount(), 1u);
}

// Nothing has been loaded here, so the count must cope with an absent operation and give zero.
TEST_F(MigrationTest, VerifiedMemberCountIsZeroWithoutAnOperation)
{
    EXPECT_EQ(coordinator->verifiedMemberCount(), 0u);
}

TEST_F(MigrationTest, ObserversHearOfChangedValuesAndOfEveryObservationsWrite)
{
    int phaseChanges = 0;
    int observationWrites = 0;
    // The callbacks hold references to the counters. The tokens are declared after the counters
    // and so are destroyed before them.
    const ObservationToken phaseToken = coordinator->phase().observe([&](const auto&) { ++phaseChanges; });
    const ObservationToken observationsToken =
        coordinator->observeLatestObservations([&](const auto&) { ++observationWrites; });

    coordinator->phase().set(WorkspaceMigrationPhase::idle);
    EXPECT_EQ(phaseChanges, 0) << "idle already";
    coordinator->phase().set(WorkspaceMigrationPhase::paused);
    EXPECT_EQ(phaseChanges, 1);

    coordinator->setLatestObservations({});
    EXPECT_EQ(observationWrites, 1) << "an equal, empty dictionary still tells";
    // Writing a single member's observation reaches the same observer as replacing the whole
    // dictionary.
    coordinator->setLatestObservation(QUuid::createUuid(), {MigrationWorld::standardWindow(1), targetPlace()});
    EXPECT_EQ(observationWrites, 2);
}

TEST_F(MigrationTest, TheMessageFollowsALanguageChange)
{
    const WorkspaceDefinition mine = saveScene(1);
    begin(mine.workspaceID);
    EXPECT_EQ(coordinator->message(), std::nullopt);
    run(coordinator->loadPendingOperation(mine.workspaceID));

    // The language is shared by the whole process. Both English texts are taken first and the
    // language is set back before any comparison, so later tests do not run in English.
    Localization::shared().setResolved(AppLanguage::english);
    const std::optional<QString> english = coordinator->message();
    const QString englishStatus = statusText(coordinator->phase().value());
    Localization::shared().setResolved(AppLanguage::simplifiedChinese);

    // There is no second load between the languages: the text is made from the kept message
    // content each time it is asked for.
    EXPECT_EQ(english, QStringLiteral("Migration to be verified; the last progress is kept as a record only, and "
                                      "continuing checks every member, position and configuration version again."));
    EXPECT_EQ(englishStatus, QStringLiteral("Migration to be completed"));
    EXPECT_EQ(statusText(coordinator->phase().value()), QStringLiteral("迁移待完成"));
}

} // namespace
} // namespace sorvan::test
