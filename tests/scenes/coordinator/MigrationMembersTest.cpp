/*
 * Checks how the coordinator picks a real window for each member of a Scene before a migration
 * moves anything. A remembered window is taken first, a single free one is bound without asking,
 * and several free ones go to the chooser. The checkpoint passed in is awaited along the way and
 * can stop the work by throwing. The result is keyed by member id, while the remembered choices
 * are keyed by layout leaf id. Each test also expects exactly one dismissal of the presentation,
 * whether the preparation succeeds or fails.
 */
#include "CoordinatorTest.h"

#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "platform/sim/SimAccessibilityScript.h"
#include "scenes/migration/WorkspaceMigrationFailure.h"

namespace sorvan::test {
namespace {

const QString kNotes = QStringLiteral("com.example.notes");
const QString kMail = QStringLiteral("com.example.mail");

// A migration's member preparation, with a checkpoint that counts its calls and can be made
// to throw from a given call on.
class MigrationMembers : public CoordinatorTest {
protected:
    std::map<QUuid, WorkspaceWindowID> prepare(const WorkspaceDefinition& definition)
    {
        return run(start(definition));
    }
    // Returns the task without running it, so a test can hand it to failureOf() and examine the
    // error; prepare() is for runs whose result is wanted or whose exception may pass through.
    Task<std::map<QUuid, WorkspaceWindowID>> start(const WorkspaceDefinition& definition)
    {
        WorkspaceCheckpoint checkpoint = [this]() -> Task<void> {
            ++checkpoints;
            // The call is counted before the comparison. With the limit at 3, calls 1 and 2 pass,
            // and the third and any later one throw. Without a limit the checkpoint only counts.
            if (failFromCheckpoint && checkpoints >= *failFromCheckpoint) {
                throw std::runtime_error("migration stopped");
            }
            co_return;
        };
        return coordinator->prepareMigrationMembers(definition, nullptr, checkpoint);
    }
    // Adds up over all presentations, so a total of 1 rules out both one left on screen and one
    // dismissed twice.
    int dismissals() const
    {
        int total = 0;
        for (const auto& presentation : presentations) {
            total += presentation->dismissals;
        }
        return total;
    }

    int checkpoints = 0;
    std::optional<int> failFromCheckpoint;
};

TEST_F(MigrationMembers, ASceneWithoutMembersNeedsNoCheckpoint)
{
    WorkspaceDefinition empty = saveScene({kNotes}, WorkspaceLocationBinding::unbound());
    // Only the local copy loses its member; the saved Scene keeps it. The preparation goes by the
    // definition it is given, and it still shows and dismisses its presentation.
    empty.members.clear();
    EXPECT_TRUE(prepare(empty).empty());
    EXPECT_EQ(checkpoints, 0);
    EXPECT_EQ(presentations.size(), 1u);
    EXPECT_EQ(dismissals(), 1);
}

TEST_F(MigrationMembers, TheSecondMemberChoosesAmongTheWindowsNotClaimed)
{
    const sim::SimProcess app = launchApp(kNotes);
    const WorkspaceWindowID back = token(app, openWindow(app, {100, 100, 400, 300}));
    const WorkspaceWindowID front = token(app, openWindow(app, {600, 100, 400, 300}));
    const WorkspaceWindowID third = token(app, openWindow(app, {100, 500, 400, 200}));
    const WorkspaceDefinition scene = saveScene({kNotes, kNotes}, WorkspaceLocationBinding::unbound());
    // The first member's window is settled beforehand, so the chooser is needed for the second
    // member only. Three windows less the claimed one leave two candidates, listed with the last
    // opened first, and pick(0) therefore means `third`.
    coordinator->rememberWindow(scene.workspaceID, scene.members[0].layoutLeafID, front);
    chooser->answers.push_back(ScriptedWindowChooser::pick(0));

    const std::map<QUuid, WorkspaceWindowID> bound = prepare(scene);
    ASSERT_EQ(chooser->shown.size(), 1u);
    std::vector<WorkspaceWindowID> offered;
    for (const WorkspaceWindow& window : chooser->shown.front().candidates) {
        offered.push_back(window.id);
    }
    EXPECT_EQ(offered, (std::vector<WorkspaceWindowID>{third, back})) << "never the first member's window";
    EXPECT_EQ(bound, (std::map<QUuid, WorkspaceWindowID>{{scene.members[0].memberID, front},
                                                         {scene.members[1].memberID, third}}));
    EXPECT_EQ(coordinator->selectedWindows(scene.workspaceID).at(scene.members[1].layoutLeafID), third);
    EXPECT_EQ(dismissals(), 1);
}

// The person's answer, which the migration engine tells from a fault.
TEST_F(MigrationMembers, ADismissedChooserDeclinesTheMigration)
{
    const sim::SimProcess app = launchApp(kNotes);
    // One member and two free windows force a question, and no answer is queued for the chooser.
    // The refusal arrives as a WorkspaceMigrationFailure of kind declined, not as the
    // WorkspaceLifecycleError that the window faults below produce.
    openWindow(app, {100, 100, 400, 300});
    openWindow(app, {600, 100, 400, 300});
    const WorkspaceDefinition scene = saveScene({kNotes}, WorkspaceLocationBinding::unbound());
    const std::optional<WorkspaceMigrationFailure> error = failureOf<WorkspaceMigrationFailure>(start(scene));
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, WorkspaceMigrationFailure(WorkspaceMigrationFailure::Kind::declined,
                                                L10n::text(L10n::message(
                                                    "尚未选择 ", coordinator->applicationDisplayName(kNotes).title,
                                                    " 的精确窗口"))));
    EXPECT_EQ(dismissals(), 1);
}

TEST_F(MigrationMembers, WindowsThatCouldNotBeReadAreNoMissingWindow)
{
    const sim::SimProcess app = launchApp(kNotes);
    openWindow(app, {100, 100, 400, 300});
    sim::SimElementScript script;
    // The window exists, but reading the application's window list fails. The error must say that
    // the state is still to be verified, because an unreadable list proves nothing about missing
    // windows.
    script.readErrors[platform::AXAttribute::windows] = platform::AXErrorCode::cannotComplete;
    sim().desktop().scriptApplicationElement(app.pid, script);
    const WorkspaceDefinition scene = saveScene({kNotes}, WorkspaceLocationBinding::unbound());

    const std::optional<WorkspaceLifecycleError> error = failureOf<WorkspaceLifecycleError>(start(scene));

    ASSERT_TRUE(error);
    const auto* unavailable = std::get_if<WorkspaceLifecycleError::MemberUnavailable>(&error->cases());
    ASSERT_TRUE(unavailable) << L10n::localizedDescription(*error).toStdString();
    EXPECT_TRUE(unavailable->detail.startsWith(QStringLiteral("窗口状态待核验；"))) << unavailable->detail.toStdString();
    EXPECT_FALSE(unavailable->detail.contains(QStringLiteral("缺少真实窗口")));
    EXPECT_TRUE(chooser->shown.empty());
    EXPECT_EQ(dismissals(), 1);
}

// The list was read and trusted, but no window of it is free for the member: the migration may
// not record it as moved.
TEST_F(MigrationMembers, AMemberWithoutAFreeWindowHasNoRealWindow)
{
    const sim::SimProcess app = launchApp(kNotes);
    const WorkspaceWindowID only = token(app, openWindow(app, {100, 100, 400, 300}));
    const WorkspaceDefinition scene = saveScene({kNotes, kNotes}, WorkspaceLocationBinding::unbound());
    // The only window is remembered for the second member. That claim holds even though the first
    // member is handled earlier, so the first finds nothing free and fails instead of taking it.
    coordinator->rememberWindow(scene.workspaceID, scene.members[1].layoutLeafID, only);

    const std::optional<WorkspaceLifecycleError> error = failureOf<WorkspaceLifecycleError>(start(scene));

    ASSERT_TRUE(error);
    EXPECT_EQ(*error, WorkspaceLifecycleError::memberUnavailable(L10n::text(
                          L10n::message(coordinator->applicationDisplayName(kNotes).title, " 缺少真实窗口，不能记作已迁移"))));
    EXPECT_TRUE(chooser->shown.empty());
    EXPECT_EQ(coordinator->selectedWindows(scene.workspaceID),
              (std::map<QUuid, WorkspaceWindowID>{{scene.members[1].layoutLeafID, only}}))
        << "nothing bound, the remembered window kept";
    EXPECT_EQ(dismissals(), 1);
}

TEST_F(MigrationMembers, ACheckpointErrorAfterTheFirstApplicationKeepsItsBindings)
{
    const sim::SimProcess mail = launchApp(kMail);
    const WorkspaceWindowID mailWindow = token(mail, openWindow(mail, {100, 100, 400, 300}));
    const sim::SimProcess notes = launchApp(kNotes);
    openWindow(notes, {600, 100, 400, 300});
    const WorkspaceDefinition scene = saveScene({kMail, kNotes}, WorkspaceLocationBinding::unbound());
    // Mail sorts first; each application awaits the checkpoint before it starts and once in its
    // preparation, so the third call is the one before notes.
    failFromCheckpoint = 3;
    EXPECT_THROW(prepare(scene), std::runtime_error);
    // The call threw, so no result map came back, yet mail's choice is in the coordinator.
    // Bindings are stored as each application is finished, not together at the end, and a later
    // error does not undo them.
    EXPECT_EQ(coordinator->selectedWindows(scene.workspaceID),
              (std::map<QUuid, WorkspaceWindowID>{{scene.members[0].layoutLeafID, mailWindow}}));
    EXPECT_EQ(dismissals(), 1);
}

} // namespace
} // namespace sorvan::test
