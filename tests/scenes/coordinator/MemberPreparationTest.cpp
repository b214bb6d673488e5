/*
 * Tests how the coordinator prepares the members of a Scene for an apply, before any window is
 * arranged: which window goes to which tile, and what is reported when none can. A test sets up
 * applications and windows on the simulated desktop, then builds a run with scene() or sceneOf(),
 * and then calls prepare(), which passes that run to prepareMembers. Input and results share the
 * one run object: the definition goes in, and assignments, failures, counts and window matches are
 * read back from it. Tile states go to a recording presentation instead, and choices come from a
 * scripted chooser whose answers must be queued before prepare().
 */
#include "CoordinatorTest.h"

#include "foundation/LogCapture.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "localisation/testing/InLanguage.h"
#include "platform/PrivateWindowServerFunctions.h"
#include "platform/sim/SimAccessibilityScript.h"

#include <chrono>
#include <functional>
#include <ostream>
#include <set>

namespace sorvan::test {
namespace {

using namespace std::chrono_literals;

const QString kNotes = QStringLiteral("com.example.notes");

// An apply's working state over a Scene whose members are all of the notes application.
class MemberPreparation : public CoordinatorTest {
public:
    // Builds a new run over a saved Scene that is bound to no desktop. Call it before using
    // member() or prepare(), since both read run_.
    void scene(std::size_t members)
    {
        run_ = std::make_shared<WorkspaceApplyRun>();
        run_->definition = saveScene(std::vector<QString>(members, kNotes), WorkspaceLocationBinding::unbound());
        run_->presentation = presentation;
    }
    void prepare() { run(coordinator->prepareMembers(run_)); }
    sim::SimDesktop& desktop() { return sim().desktop(); }
    const WorkspaceMemberDefinition& member(std::size_t index) const { return run_->definition.members.at(index); }
    // The last state is looked up by the tile's leaf ID, not the member ID. at() throws if
    // preparation recorded nothing for that tile, so call this only after prepare().
    WorkspaceApplyPaneState pane(std::size_t index) const { return presentation->states.at(member(index).layoutLeafID); }
    // Keeps the order of preparedAssignments, so a comparison with a list also checks which member
    // comes first.
    std::vector<WorkspaceWindowID> assigned() const
    {
        std::vector<WorkspaceWindowID> windows;
        for (const WorkspaceApplyAssignment& assignment : run_->preparedAssignments) {
            windows.push_back(assignment.window);
        }
        return windows;
    }

    // Empty until scene() or sceneOf() fills it. The test keeps its own share so that the results
    // can be read after the task has ended.
    std::shared_ptr<WorkspaceApplyRun> run_;
    std::shared_ptr<RecordingApplyPresentation> presentation = std::make_shared<RecordingApplyPresentation>();
};

TEST_F(MemberPreparation, TwoMembersOfOneApplicationGetTwoWindowsWithOneChooser)
{
    const sim::SimProcess app = launchApp(kNotes);
    const WorkspaceWindowID left = token(app, openWindow(app, {100, 100, 400, 300}));
    const WorkspaceWindowID right = token(app, openWindow(app, {600, 100, 400, 300}));
    scene(2);
    // Only one answer is queued, because the first choice leaves a single window and the second
    // member needs no question.
    chooser->answers.push_back(ScriptedWindowChooser::pick(1));
    prepare();

    ASSERT_EQ(chooser->shown.size(), 1u) << "the second member takes the one window left";
    EXPECT_EQ(chooser->shown.front().candidates.size(), 2u);
    EXPECT_EQ(chooser->mostOpenAtOnce, 1);
    // The candidates come with the later window first: index 0 is right and index 1 is left.
    // pick(1) therefore gives left to the first member, and right remains for the second.
    EXPECT_EQ(assigned(), (std::vector<WorkspaceWindowID>{left, right})) << "the second of the read order was picked";
    EXPECT_TRUE(run_->failures.empty());
    EXPECT_EQ(run_->pendingCount, 0);
    // The coordinator keeps the selection too, by workspace and leaf, apart from the run's own
    // assignments.
    EXPECT_EQ(coordinator->selectedWindows(run_->definition.workspaceID),
              (std::map<QUuid, WorkspaceWindowID>{{member(0).layoutLeafID, left}, {member(1).layoutLeafID, right}}));
}

TEST_F(MemberPreparation, AChooserWithoutCandidatesLeavesTheMemberPendingUnshown)
{
    const sim::SimProcess app = launchApp(kNotes);
    const WorkspaceWindowID only = token(app, openWindow(app, {100, 100, 400, 300}));
    scene(2);
    // Both tiles remember the one window, so neither may take it from the other.
    coordinator->rememberWindow(run_->definition.workspaceID, member(0).layoutLeafID, only);
    coordinator->rememberWindow(run_->definition.workspaceID, member(1).layoutLeafID, only);
    prepare();

    EXPECT_TRUE(chooser->shown.empty());
    // Having no free window is neither a failure nor a reason to ask: both members count as
    // pending, and nothing is assigned.
    EXPECT_EQ(run_->pendingCount, 2);
    EXPECT_TRUE(run_->preparedAssignments.empty());
    EXPECT_EQ(pane(0), WorkspaceApplyPaneState::pending);
    EXPECT_EQ(pane(1), WorkspaceApplyPaneState::pending);
}

// A choice made by the person outranks the hints stored in the definition: the run's match for the
// member becomes that of the chosen window.
TEST_F(MemberPreparation, AChosenWindowReplacesTheMembersHints)
{
    const sim::SimProcess app = launchApp(kNotes);
    openWindow(app, {100, 100, 400, 300});
    openWindow(app, {600, 100, 400, 300});
    scene(1);
    // The hint is set on the run's definition after scene() has built it and before prepare()
    // reads it. With two windows open, it does not settle the choice, so the chooser is shown.
    run_->definition.members[0].windowMatch = WorkspaceWindowMatch::normalizing(QStringLiteral("Nowhere"), {}, {});
    chooser->answers.push_back(ScriptedWindowChooser::pick(0));
    prepare();

    ASSERT_EQ(chooser->shown.size(), 1u);
    // pick(0) takes the first candidate, so front() is the window that must be assigned and whose
    // match must be stored.
    const WorkspaceWindow& chosen = chooser->shown.front().candidates.front();
    ASSERT_EQ(assigned(), (std::vector<WorkspaceWindowID>{chosen.id}));
    EXPECT_EQ(run_->windowMatches.at(member(0).memberID), chosen.windowMatch);
}

// With one window and one member there is nothing to ask. The member starts without a match, so
// the selected window supplies one.
TEST_F(MemberPreparation, AnAutomaticSelectionOnlyFillsMissingHints)
{
    const sim::SimProcess app = launchApp(kNotes);
    const WorkspaceWindowID only = token(app, openWindow(app, {100, 100, 400, 300}));
    scene(1);
    prepare();
    ASSERT_EQ(assigned(), (std::vector<WorkspaceWindowID>{only}));
    EXPECT_EQ(run_->windowMatches.count(member(0).memberID), 1u) << "the member had none";
}

TEST_F(MemberPreparation, AnApplicationRunningWithoutWindowsIsReopened)
{
    // The window comes 150 ms after the application is asked for it, so preparation has to wait
    // for it and cannot rely on a single read.
    installApp(kNotes, QStringLiteral("Notes"), {{100, 100, 400, 300}}, 150ms);
    launchApp(kNotes);
    scene(1);
    prepare();
    ASSERT_EQ(run_->preparedAssignments.size(), 1u) << "the window shown after the reopen is assigned";
    EXPECT_TRUE(run_->failures.empty());
    EXPECT_EQ(run_->pendingCount, 0);
}

// The launch's bound is kept; a window that comes after it is named as late, in words that
// say how to place it, not as an unverified state or a request to reopen.
TEST_F(MemberPreparation, AWindowLaterThanTheLaunchBoundSaysItCameTooLateAndHowToPlaceIt)
{
    // The expected sentence is English, so the language must be set before prepare() composes the
    // failure.
    const InLanguage english(AppLanguage::english);
    // The window needs 2 seconds and the bound in the log line below is 1 second, so the wait ends
    // before the window appears.
    installApp(kNotes, QStringLiteral("Notes"), {{100, 100, 400, 300}}, 2s);
    scene(1);
    // Must exist before prepare(), or the line about the late window would not be captured.
    const LogCapture log;
    prepare();
    EXPECT_EQ(run_->failures, (std::vector<QString>{QStringLiteral(
                                  "Notes was opened, but its window did not appear in time. Apply the Scene again to place it.")}));
    EXPECT_EQ(pane(0), WorkspaceApplyPaneState::unconfirmed);
    EXPECT_EQ(log.texts(lcWorkspaceApply()).filter(QStringLiteral("window late app=com.example.notes bound=1 seconds")).size(), 1);
}

TEST_F(MemberPreparation, AFailedLaunchFailsEveryMemberOfTheApplication)
{
    scene(2);  // nothing installed, nothing running
    prepare();
    // The members share one application, yet each gets its own failure.
    EXPECT_EQ(run_->failures.size(), 2u);
    EXPECT_EQ(pane(0), WorkspaceApplyPaneState::failed);
    EXPECT_EQ(pane(1), WorkspaceApplyPaneState::failed);
    // The sum checks both counters at once: a failed member is counted neither as pending nor as
    // unconfirmed.
    EXPECT_EQ(run_->pendingCount + run_->unconfirmedCount, 0);
}

// A read that cannot be trusted never counts as "no window": every member of the application is
// unconfirmed with a line of its own, none is pending, and the apply will arrange nothing.
struct UnconfirmedCase {
    // Also becomes the test's name suffix, so it must be unique and hold only characters that
    // GoogleTest accepts there.
    const char* name;
    // Makes the notes application's windows untrustworthy; its one window is given.
    std::function<void(MemberPreparation&, const sim::SimProcess&, const WorkspaceWindowID&)> arrange;
    std::function<QString(MemberPreparation&)> reason;  // what each line says after the title's
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const UnconfirmedCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnconfirmedMembers : public MemberPreparation, public ::testing::WithParamInterface<UnconfirmedCase> {};

TEST_P(UnconfirmedMembers, AreCountedWithALineEachAndNeverPending)
{
    const sim::SimProcess app = launchApp(kNotes);
    const WorkspaceWindowID window = token(app, openWindow(app, {100, 100, 400, 300}));
    scene(2);
    // Runs after scene(), because a case may need the run's workspace and leaf IDs, and before
    // prepare(), which must meet the broken reads.
    GetParam().arrange(*this, app, window);
    prepare();

    EXPECT_EQ(run_->unconfirmedCount, 2);
    EXPECT_EQ(run_->pendingCount, 0);
    EXPECT_TRUE(run_->preparedAssignments.empty());
    const QString line = L10n::text(L10n::message(coordinator->applicationDisplayName(kNotes).title,
                                                  "：没能读出它的窗口状态，已跳过它的位置。请稍后再次应用 Scene。"));
    // Both members belong to the same application, so their two lines are identical; they are
    // still not merged into one.
    EXPECT_EQ(run_->failures, (std::vector<QString>{line, line}));
    // What failed to read is a trace: it stays in the log.
    EXPECT_FALSE(line.contains(GetParam().reason(*this)));
    EXPECT_EQ(pane(0), WorkspaceApplyPaneState::unconfirmed);
    EXPECT_EQ(pane(1), WorkspaceApplyPaneState::unconfirmed);
    EXPECT_TRUE(chooser->shown.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnconfirmedMembers,
    ::testing::Values(
        UnconfirmedCase{"TheApplicationsWindowListCannotBeRead",
                        [](MemberPreparation& t, const sim::SimProcess& app, const WorkspaceWindowID&) {
                            sim::SimElementScript script;
                            // Only the read of the application's window list fails; the process
                            // keeps running and its window stays open.
                            script.readErrors[platform::AXAttribute::windows] = platform::AXErrorCode::cannotComplete;
                            t.desktop().scriptApplicationElement(app.pid, script);
                        },
                        [](MemberPreparation& t) {
                            // The read's own reason, the one prepareApplication gives.
                            const PreparedWindows read = t.loop.runTask(t.coordinator->prepareApplication(
                                t.coordinator->applicationDisplayName(kNotes), {}, false));
                            // The scripted error is still in force after prepare(), so this second
                            // read fails in the same way and yields the reason to look for.
                            return read.unavailableReason.value_or(QString());
                        }},
        // Both tiles remember the one window, so neither may take it; the window server lists
        // another window of the application on a desktop accessibility does not reach.
        UnconfirmedCase{"AWindowOnlyTheWindowServerListsMayBeTheirs",
                        [](MemberPreparation& t, const sim::SimProcess& app, const WorkspaceWindowID& window) {
                            const QUuid scene = t.run_->definition.workspaceID;
                            t.coordinator->rememberWindow(scene, t.member(0).layoutLeafID, window);
                            t.coordinator->rememberWindow(scene, t.member(1).layoutLeafID, window);
                            const sim::SimWindow hidden = t.openWindow(app, {200, 200, 300, 200}, 2);
                            // Withdrawing the element hides the window from accessibility only.
                            // The window server still lists it, which is the one candidate counted
                            // in the reason below.
                            t.desktop().withdrawWindowElement(hidden.number);
                        },
                        [](MemberPreparation&) {
                            return L10n::text(L10n::message(
                                "发现 ", 1, " 个此应用的系统窗口候选，但尚未取得精确 AX 控制身份；不能按缺窗口处理"));
                        }}),
    [](const auto& info) { return std::string(info.param.name); });

// A Scene on display 1's first desktop, applied while the person is on its second.
class SceneDesktopBeforeLaunch : public MemberPreparation {
public:
    // Resolves the target while the Scene's desktop is still current, then moves the person to
    // desktop 2, so that preparation starts away from the Scene.
    void sceneOf(const std::vector<QString>& bundleIdentifiers)
    {
        run_ = std::make_shared<WorkspaceApplyRun>();
        run_->definition = saveScene(bundleIdentifiers, WorkspaceLocationBinding::bound(location(1, 1)));
        run_->target = run(coordinator->locationChecking().resolveTarget(run_->definition.location));
        run_->presentation = presentation;
        desktop().setCurrentSpace(1, 2);
    }
    // Counts switches made through the window server function. The setCurrentSpace() call in
    // sceneOf() acts on the simulator directly and is not counted.
    int desktopSwitches() { return calls(platform::PrivateWindowServerFunctions::managedDisplaySetCurrentSpaceName); }
    std::uint64_t currentSpace() { return desktop().display(1)->currentSpace; }
    // The Spaces of the application's one window.
    std::set<std::uint64_t> spacesOfTheWindowOf(const QString& bundleIdentifier)
    {
        const sim::SimDesktopSetup state = desktop().snapshot();
        std::set<std::uint64_t> spaces;
        for (const sim::SimProcess& process : state.processes) {
            for (const sim::SimWindow& window : state.windows) {
                if (process.bundleIdentifier == bundleIdentifier && window.ownerPID == process.pid)
                    spaces.insert(window.spaces.begin(), window.spaces.end());
            }
        }
        // The result is a union, so {1} means that no window of the application is on another
        // desktop; it is empty if the application has no window.
        return spaces;
    }
};

// Neither application is running, so both must be launched. The person is on desktop 2, and the
// new windows have to open on desktop 1, so the switch must come before the launches.
TEST_F(SceneDesktopBeforeLaunch, TwoLaunchesShowTheScenesDesktopOnceAndOpenTheirWindowsThere)
{
    const QString mail = QStringLiteral("com.example.mail");
    installApp(kNotes, QStringLiteral("Notes"), {{100, 100, 400, 300}});
    installApp(mail, QStringLiteral("Mail"), {{600, 100, 400, 300}});
    sceneOf({kNotes, mail});
    prepare();

    EXPECT_EQ(desktopSwitches(), 1) << "once for the apply, not once per launch";
    EXPECT_EQ(currentSpace(), 1u);
    EXPECT_EQ(spacesOfTheWindowOf(kNotes), std::set<std::uint64_t>{1});
    EXPECT_EQ(spacesOfTheWindowOf(mail), std::set<std::uint64_t>{1});
    EXPECT_EQ(run_->preparedAssignments.size(), 2u);
}

TEST_F(SceneDesktopBeforeLaunch, RunningMembersLeaveTheDesktopToTheirRaise)
{
    const sim::SimProcess app = launchApp(kNotes);
    // The last argument puts the window on desktop 1, the Scene's own, while sceneOf() leaves the
    // person on desktop 2.
    openWindow(app, {100, 100, 400, 300}, 1);
    sceneOf({kNotes});
    prepare();

    EXPECT_EQ(desktopSwitches(), 0);
    // The window is assigned although its desktop is not showing: without a launch, preparation
    // leaves the person where they are.
    EXPECT_EQ(currentSpace(), 2u);
    EXPECT_EQ(run_->preparedAssignments.size(), 1u);
}

} // namespace
} // namespace sorvan::test
