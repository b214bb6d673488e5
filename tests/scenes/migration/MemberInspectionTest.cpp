// Reading a member's window again, and journalling its steps.

#include "MigrationTest.h"

#include "model/WorkspaceLifecycleError.h"
#include "model/WorkspaceRuntimeSession.h"
#include "repository/WorkspaceRepositoryError.h"
#include "scenes/migration/WorkspaceMigrationFailure.h"

#include <functional>
#include <ostream>
#include <string>

namespace sorvan::test {
namespace {

// The identity cases below share this one text; it does not say which of the rules was broken.
const QString identityFailure = QStringLiteral("精确窗口身份或普通窗口状态未能核验，已停止后续操作。");

// Takes the two states in the form the message prints them, such as value(true). They are read as
// UTF-8 because the reason of an unknown state can be Chinese.
QString backgroundFailure(const char* minimised, const char* hidden)
{
    return QStringLiteral("后台迁移需要窗口未最小化且应用未隐藏；恢复显示对视角的影响尚未验证。最小化：%1；隐藏：%2")
        .arg(QString::fromUtf8(minimised), QString::fromUtf8(hidden));
}

// One change to an otherwise acceptable window, and what the inspection should make of it. The
// name goes into the gtest name, so letters, digits and underscores only.
struct InspectionCase {
    std::string name;
    std::function<void(WorkspaceWindow&)> change; // of the window the world shows
    std::optional<QString> failure;               // the unavailable failure's detail; none: it passes
};

void PrintTo(const InspectionCase& c, std::ostream* os)
{
    *os << c.name;
}

class MemberInspection : public MigrationTest, public ::testing::WithParamInterface<InspectionCase> {};

// Inspects a window after the case has altered what the world shows for it. A passing inspection
// must return that window and its place as they are now; a refused one must end in the unavailable
// failure with exactly the case's text.
TEST_P(MemberInspection, HoldsTheWindowToTheIdentityAndBackgroundMoveRules)
{
    // The token is a copy taken before the change, so a case that alters the shown identity makes
    // the two disagree, as when a process was relaunched under a token chosen earlier.
    const WorkspaceWindowID chosen = world->addWindow(1, sourcePlace(), WorkspaceRect(10, 40, 600, 400));
    GetParam().change(world->window(chosen).window);

    if (!GetParam().failure) {
        const auto observation = run(optional(coordinator->inspectMember(chosen)));
        ASSERT_TRUE(observation);
        EXPECT_EQ(observation->window, world->window(chosen).window);
        EXPECT_EQ(observation->position, sourcePlace());
        return;
    }
    const auto failure = failureOf<WorkspaceMigrationFailure>(optional(coordinator->inspectMember(chosen)));
    ASSERT_TRUE(failure);
    EXPECT_EQ(*failure, WorkspaceMigrationFailure(WorkspaceMigrationFailure::Kind::unavailable, *GetParam().failure));
}

// The first group breaks the identity: another launch date or none, another element, no window
// server number, or not a standard window. The rest keep the identity and break the visibility
// rule. An unknown hidden state is refused just like a true one, and its reason is carried into
// the text.
INSTANTIATE_TEST_SUITE_P(
    Windows, MemberInspection,
    ::testing::Values(
        InspectionCase{"TheChosenWindow", [](auto&) {}, std::nullopt},
        InspectionCase{"ProcessRelaunched",
                       [](auto& w) { w.id.processLaunchDate = w.id.processLaunchDate->addSecs(5); }, identityFailure},
        InspectionCase{"LaunchDateUnknown", [](auto& w) { w.id.processLaunchDate = std::nullopt; }, identityFailure},
        InspectionCase{"OtherElement", [](auto& w) { w.id.windowID = 9; }, identityFailure},
        InspectionCase{"NoWindowServerNumber", [](auto& w) { w.exactWindowID = std::nullopt; }, identityFailure},
        InspectionCase{"NotAStandardWindow", [](auto& w) { w.isStandard = false; }, identityFailure},
        InspectionCase{"IdentityBeforeState",
                       [](auto& w) {
                           // Both rules are broken at once, and the identity text is expected:
                           // identity is judged before the minimised and hidden states.
                           w.isStandard = false;
                           w.minimizedState = WindowBooleanState::value(true);
                       },
                       identityFailure},
        InspectionCase{"Minimised", [](auto& w) { w.minimizedState = WindowBooleanState::value(true); },
                       backgroundFailure("value(true)", "value(false)")},
        InspectionCase{"MinimisedAndHidden",
                       [](auto& w) {
                           // Both states appear in the one message, so a minimised window does not
                           // hide that its application is hidden too.
                           w.minimizedState = WindowBooleanState::value(true);
                           w.hiddenState = WindowBooleanState::value(true);
                       },
                       backgroundFailure("value(true)", "value(true)")},
        InspectionCase{"HiddenStateUnknown",
                       [](auto& w) { w.hiddenState = WindowBooleanState::unknown(QStringLiteral("未读取")); },
                       backgroundFailure("value(false)", "unknown(reason: \"未读取\")")}),
    [](const auto& info) { return info.param.name; });

// The driver's own error must arrive with its type and text intact, not wrapped in a
// WorkspaceMigrationFailure as the inspection's own refusals are.
TEST_F(MigrationTest, AnInspectionErrorOfTheDriverPassesThrough)
{
    // Built but not added to the world, so the driver has nothing to find under this token.
    const WorkspaceWindowID absent = MigrationWorld::standardWindow(4).id;
    const auto failure = failureOf<WorkspaceLifecycleError>(optional(coordinator->inspectMember(absent)));
    EXPECT_EQ(failure, WorkspaceLifecycleError::unavailable(QStringLiteral("no such window")));
}

// Two members and a loaded operation, with no run begun: recording progress needs only the
// operation the coordinator holds.
class MemberProgress : public MigrationTest {
protected:
    void SetUp() override
    {
        MigrationTest::SetUp();
        scene_ = saveScene(2);
        operation_ = begin(scene_.workspaceID);
        run(coordinator->loadPendingOperation(scene_.workspaceID));
    }

    // Records a step as if the member's window had been seen at the target. Window numbers start
    // at 1, so member 0 is given window 1; no diagnostics are attached.
    void record(int member, WorkspaceMigrationMemberPhase phase = WorkspaceMigrationMemberPhase::movedAwaitingLayout)
    {
        const WorkspaceMigrationWindowObservation observation{MigrationWorld::standardWindow(member + 1),
                                                              targetPlace()};
        run(coordinator->recordMemberProgress(memberID(member), phase, observation, {}));
    }

    QUuid memberID(int member) const { return scene_.members.at(member).memberID; }

    // (member index, version, sequence) of every record, in order.
    std::vector<std::tuple<int, std::uint64_t, std::uint64_t>> numbering() const
    {
        std::vector<std::tuple<int, std::uint64_t, std::uint64_t>> records;
        // Reads the coordinator's copy, not the repository's. Whatever is not member 0 counts as
        // 1, which is enough for a Scene of two.
        for (const WorkspaceMigrationMemberProgress& progress : coordinator->operation().value()->progress)
            records.emplace_back(progress.memberID == memberID(0) ? 0 : 1, progress.operationVersion, progress.sequence);
        return records;
    }

    WorkspaceDefinition scene_;
    WorkspaceMigrationOperation operation_;
};

// Member 0 gets sequences 1 and 2 and member 1 starts its own count at 1, all under version 1. The
// new draft raises the version to 2, where member 0 begins at 1 again; the earlier records stay in
// the list.
TEST_F(MemberProgress, IsNumberedPerMemberAndStartsAgainUnderANewVersion)
{
    record(0);
    record(0);
    record(1);
    replaceDraft(stored(operation_.id()));
    // The draft was replaced in the repository only. Without loading again the coordinator would
    // still hold version 1 and the next record would be refused, as the version conflict test
    // below shows.
    run(coordinator->loadPendingOperation(scene_.workspaceID));
    record(0);

    using Record = std::tuple<int, std::uint64_t, std::uint64_t>;
    EXPECT_EQ(numbering(), (std::vector<Record>{{0, 1, 1}, {0, 1, 2}, {1, 1, 1}, {0, 2, 1}}));
    EXPECT_EQ(coordinator->operation().value(), stored(operation_.id())) << "the copy the repository returned";
}

TEST_F(MemberProgress, CarriesTheObservedPlaceThisRunAndNow)
{
    // Moves the virtual clock off its starting time, so that a time stamped at set-up could not
    // pass for the time of the record. The later comparison with now() works because virtual time
    // does not advance by itself.
    loop.runFor(std::chrono::seconds(3));
    const WorkspaceMigrationDiagnostic diagnostic{QStringLiteral("后台迁移"), QStringLiteral("Test"), 7,
                                                  QStringLiteral("refused"), std::nullopt, QStringLiteral("14.5"),
                                                  std::nullopt, std::nullopt};
    const WorkspaceMigrationWindowObservation observation{MigrationWorld::standardWindow(1), targetPlace()};
    run(coordinator->recordMemberProgress(memberID(0), WorkspaceMigrationMemberPhase::failed, observation, {diagnostic}));

    const WorkspaceMigrationMemberProgress& progress = coordinator->operation().value()->progress.back();
    EXPECT_EQ(progress.phase, WorkspaceMigrationMemberPhase::failed);
    EXPECT_EQ(progress.runtimeSessionID, currentRuntimeSessionID());
    EXPECT_EQ(progress.observedPosition, targetPlace());
    EXPECT_EQ(progress.diagnostics, std::vector<WorkspaceMigrationDiagnostic>{diagnostic});
    EXPECT_EQ(progress.observedAt, clock->now());
}

// The held operation is replaced only after the repository has accepted the record. The
// coordinator offers version 1 against a stored version 2, so the conflict reports both numbers
// and the held copy must compare equal to the one taken before.
TEST_F(MemberProgress, ARefusedRecordLeavesTheHeldOperationAsItWas)
{
    // The journal moved on (a new draft) without the coordinator noticing.
    replaceDraft(stored(operation_.id()));
    // A full copy, so the comparison afterwards covers progress and version alike.
    const std::optional<WorkspaceMigrationOperation> held = coordinator->operation().value();

    const auto failure = failureOf<WorkspaceRepositoryError>(coordinator->recordMemberProgress(
        memberID(0), WorkspaceMigrationMemberPhase::notStarted, std::nullopt, {}));

    EXPECT_EQ(failure, WorkspaceRepositoryError::migrationVersionConflict(operation_.id(), 1, 2));
    EXPECT_EQ(coordinator->operation().value(), held);
}

// The member belongs to a real saved Scene, so the lack of a loaded operation is the only reason
// why nothing is recorded. The call must return without an error.
TEST_F(MigrationTest, RecordingWithoutAnOperationDoesNothing)
{
    const WorkspaceDefinition mine = saveScene(1);
    run(coordinator->recordMemberProgress(mine.members.front().memberID, WorkspaceMigrationMemberPhase::notStarted,
                                          std::nullopt, {}));
    EXPECT_EQ(coordinator->operation().value(), std::nullopt);
}

} // namespace
} // namespace sorvan::test
