/*
 * Exercises revalidateApply, the check that an apply's premises still hold: the stored Scene, the
 * target place and the chosen window. The fixture makes a Scene with one member and takes its
 * target, a case then changes one thing, and the test compares the outcome with the one the case
 * expects. Which outcome is right can depend on the form, since a window on another desktop is
 * normal before the move and an error while arranging. The last test uses such checks as the
 * checkpoint of a placement.
 */
#include "ApplySceneTest.h"

#include "platform/sim/SimAccessibilityScript.h"
#include "scenes/coordinator/WorkspaceLocationConstraintError.h"

namespace sorvan::test {
namespace {

using Form = WorkspaceCoordinator::RevalidationForm;

// One member's window and the target the apply took, changed by each case before the check.
struct RevalidationCase {
    std::string name;
    Form form;
    // Empty when nothing is to be changed. The class is defined only below, and naming it as class
    // Revalidation here also declares it.
    std::function<void(class Revalidation&)> change;
    // No text and no location mismatch means that the check has to pass.
    std::optional<QString> lifecycleText;  // the WorkspaceLifecycleError's detail expected
    bool locationMismatch = false;         // a WorkspaceLocationConstraintError expected
    bool textGoesOn = false;               // the detail only begins with lifecycleText
};

void PrintTo(const RevalidationCase& c, std::ostream* os)
{
    *os << c.name;
}

// The parts the cases touch are public, since their lambdas stand outside the class.
class Revalidation : public ApplySceneTest, public ::testing::WithParamInterface<RevalidationCase> {
protected:
    void SetUp() override
    {
        ApplySceneTest::SetUp();
        makeScene(1);
        window = token(members[0].app, members[0].window);
        // The target is resolved before the case makes its change, as an apply would have taken it
        // earlier.
        taken = target();
    }

public:
    sim::SimDesktop& desktop() { return sim().desktop(); }
    // Writes to the repository only. The fixture's definition keeps its old revision, and that is
    // what makes it stale for the check.
    void commit(WorkspaceRepositoryRequest::Change change)
    {
        run(repository->apply({definition.workspaceID, definition.revision, QUuid::createUuid(), std::move(change)}));
    }

    WorkspaceWindowID window;
    WorkspaceSceneTarget taken;
};

TEST_P(Revalidation, ChecksTheAppliesPremises)
{
    const RevalidationCase& c = GetParam();
    if (c.change) {
        c.change(*this);
    }
    // The error is kept and judged further down, so that an unexpected one is reported with its
    // text and a missing one is noticed too.
    std::exception_ptr error;
    try {
        run(coordinator->revalidateApply(window, definition, taken, c.form));
    } catch (...) {
        error = std::current_exception();
    }

    if (c.lifecycleText) {
        ASSERT_TRUE(error);
        try {
            std::rethrow_exception(error);
        } catch (const WorkspaceLifecycleError& e) {
            const auto* unavailable = std::get_if<WorkspaceLifecycleError::Unavailable>(&e.cases());
            const auto* member = std::get_if<WorkspaceLifecycleError::MemberUnavailable>(&e.cases());
            // Two kinds of lifecycle error carry a detail, and either is accepted. Any other kind
            // gives an empty text, which matches none of the expected ones.
            const QString detail = unavailable ? unavailable->detail : member ? member->detail : QString();
            if (c.textGoesOn) {
                // The detail must also be longer than the prefix: a reason that breaks off after
                // its introduction does not pass.
                EXPECT_TRUE(detail.startsWith(*c.lifecycleText) && detail.size() > c.lifecycleText->size())
                    << detail.toStdString();
            } else {
                EXPECT_EQ(detail, *c.lifecycleText);
            }
        } catch (const std::exception& other) {
            // Must stay behind the more specific handler above, or it would take the lifecycle
            // errors as well if they derive from std::exception.
            ADD_FAILURE() << "another error: " << other.what();
        }
    } else if (c.locationMismatch) {
        ASSERT_TRUE(error);
        EXPECT_THROW(std::rethrow_exception(error), WorkspaceLocationConstraintError);
    } else if (error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "refused: " << e.what();
        }
    }
    // The coordinator also remembers which Scenes are in the wrong place. Only a location mismatch
    // may enter one there; a stale Scene or an unreadable window must not.
    EXPECT_EQ(coordinator->locationMismatchWorkspaceIDs().count(definition.workspaceID), c.locationMismatch ? 1u : 0u);
}

// These two texts are shared by several cases; they tell a changed Scene from a changed place, and
// the comparison is exact.
const QString staleScene = QStringLiteral("Scene 配置版本已变化，请重新检查后应用");
const QString changedPlace = QStringLiteral("目标屏幕、桌面或可用区域已变化，请重新检查");

// The cases that edit taken leave the desktop alone: the check resolves the target anew, so
// changing the older side has the same effect as a changed screen. Half a point of height is
// already a difference, with no tolerance for rounding.
INSTANTIATE_TEST_SUITE_P(
    Cases, Revalidation,
    ::testing::Values(
        RevalidationCase{"NothingChanged", Form::arranging, nullptr, std::nullopt},
        RevalidationCase{"SceneEdited", Form::arranging,
                         [](Revalidation& t) {
                             // A copy is edited, because the check must still be handed the
                             // definition from before the change.
                             WorkspaceDefinition edited = t.definition;
                             edited.name = QStringLiteral("Edited");
                             t.commit(WorkspaceRepositoryRequest::Change::update(edited));
                         },
                         staleScene},
        RevalidationCase{"SceneDeleted", Form::firstPass,
                         [](Revalidation& t) { t.commit(WorkspaceRepositoryRequest::Change::deleteWorkspace()); }, staleScene},
        RevalidationCase{"VisibleFrameHalfAPointOff", Form::arranging,
                         [](Revalidation& t) { t.taken.visibleFrame.size.height += 0.5; }, changedPlace},
        RevalidationCase{"PrimaryDisplayHeightChanged", Form::arranging,
                         [](Revalidation& t) { t.taken.primaryDisplayHeight += 1; }, changedPlace},
        RevalidationCase{"SpaceArrangementChanged", Form::arranging,
                         [](Revalidation& t) { t.taken.separateSpaces = !t.taken.separateSpaces; }, changedPlace},
        // The apply's target is resolved in this run, and so is every new one: evidence of
        // another run never matches, and fails as a changed place before the window is looked at.
        RevalidationCase{"TargetFromAnotherRun", Form::verification,
                         [](Revalidation& t) { t.taken.position.runtimeSessionID = QUuid::createUuid(); }, changedPlace},
        RevalidationCase{"OnlyTheLabelsDiffer", Form::verification,
                         [](Revalidation& t) {
                             // Labels are there to be read and take no part in the comparison, so
                             // a renamed desktop or display does not stop an apply.
                             t.taken.position.spaceLabel = QStringLiteral("Desktop 1");
                             t.taken.position.displayName = QStringLiteral("Built-in Display");
                         },
                         std::nullopt},
        RevalidationCase{"OnAnotherDesktopBeforeTheMove", Form::firstPass,
                         [](Revalidation& t) { t.desktop().setWindowSpaces(t.members[0].window.number, {2}); },
                         std::nullopt},
        RevalidationCase{"OnAnotherDesktopWhileArranging", Form::arranging,
                         [](Revalidation& t) { t.desktop().setWindowSpaces(t.members[0].window.number, {2}); },
                         std::nullopt, true},
        RevalidationCase{"Minimised", Form::arranging,
                         [](Revalidation& t) { t.desktop().setWindowMinimized(t.members[0].window.number, true); },
                         std::nullopt},
        // An unread state is never taken for "not minimised" or "not hidden"; the window check
        // that every form runs first refuses a window it cannot show as standard and visible.
        RevalidationCase{"NoLongerAStandardWindow", Form::arranging,
                         [](Revalidation& t) {
                             // The window keeps its number and stays open; only its subrole stops
                             // being that of a standard window.
                             t.desktop().updateWindow(t.members[0].window.number,
                                                      [](sim::SimWindow& w) { w.subrole = QStringLiteral("AXDialog"); });
                         },
                         QStringLiteral("所选精确窗口已变化，或不再是普通窗口")},
        RevalidationCase{"MinimisedStateUnread", Form::verification,
                         [](Revalidation& t) {
                             // Makes the read of this one attribute fail while the window itself
                             // is not minimised, so a check that took a failed read for "no" would
                             // wrongly pass.
                             sim::SimElementScript script;
                             script.readErrors[platform::AXAttribute::minimized] = platform::AXErrorCode::cannotComplete;
                             t.desktop().scriptWindowElement(t.members[0].window.number, script);
                         },
                         QStringLiteral("最小化状态待核验；"), false, true},
        RevalidationCase{"HiddenStateUnread", Form::arranging,
                         [](Revalidation& t) {
                             // Hidden is a state of the application, not of a window, so the
                             // failure is scripted on the application's element.
                             sim::SimElementScript script;
                             script.readErrors[platform::AXAttribute::hidden] = platform::AXErrorCode::cannotComplete;
                             t.desktop().scriptApplicationElement(t.members[0].app.pid, script);
                         },
                         QStringLiteral("所选窗口尚未恢复显示："), false, true}),
    CaseName());

// A free coroutine whose parameters are copied into its frame, so access and window live as long
// as the task. The counter is a reference and has to outlive it.
Task<void> inspectOnce(std::shared_ptr<WorkspaceConfigurationWindowAccess> access, WorkspaceWindowID window, int& inspections)
{
    co_await access->inspect(std::move(window));
    ++inspections;
}

// A fixture of its own, because TEST_F cannot use the parameterised one above.
class RevalidationAsCheckpoint : public ApplySceneTest {};

TEST_F(RevalidationAsCheckpoint, WindowControlInspectsWhileAPlacementWaitsInItsCheckpoint)
{
    makeScene(1);
    const WorkspaceWindowID window = token(members[0].app, members[0].window);
    int inspections = 0;
    // The lambda only passes on the task of inspectOnce and is not a coroutine itself, so nothing
    // in the task depends on the lambda's captures staying alive.
    const WorkspaceCheckpoint inspecting = [&] { return inspectOnce(windowAccess, window, inspections); };

    // The checkpoint calls the same window control that is busy with the placement. If the
    // placement kept others out while it waits there, the two would wait for each other and this
    // would not finish.
    const WorkspaceRect placed = run(windowAccess->placeWindow(window, {10, 40, 500, 400}, inspecting));
    EXPECT_EQ(placed, (WorkspaceRect{10, 40, 500, 400}));
    EXPECT_EQ(inspections, 2) << "one before the size write, one before the position write";

    // The apply's own checkpoint: a re-validation, which inspects the window too.
    EXPECT_EQ(run(windowAccess->placeWindow(window, {20, 50, 400, 300},
                                            coordinator->applyCheckpoint(window, definition, target()))),
              (WorkspaceRect{20, 50, 400, 300}));
}

} // namespace
} // namespace sorvan::test
