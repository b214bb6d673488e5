/*
 * Checks two decisions the coordinator makes from values alone: needsReopen, whether an
 * application must be opened again to get a window for its members, and windowMatchDiffers,
 * whether a window match is worth saving. The windows are read once through window control, and
 * the cases then edit these copies while the simulated desktop stays as it was. What counts for a
 * reopen is the state of the window the member would use, not that of the application's windows in
 * general.
 */
#include "CoordinatorTest.h"

#include <functional>

namespace sorvan::test {
namespace {

const QString kNotes = QStringLiteral("com.example.notes");

// Two windows of the notes application as window control lists them, and a Scene with one member.
class ReopenDecision : public CoordinatorTest {
public:
    void SetUp() override
    {
        CoordinatorTest::SetUp();
        const sim::SimProcess app = launchApp(kNotes);
        openWindow(app, {100, 100, 400, 300});
        openWindow(app, {600, 100, 400, 300});
        windows = run(windowAccess->configurationWindows(coordinator->applicationDisplayName(kNotes), std::nullopt, false));
        member = saveScene({kNotes}, WorkspaceLocationBinding::unbound()).members.front();
    }

    // Puts the window out of sight with no state to explain it: neither minimised nor hidden, and
    // still not ordered in. All three are set to known values, so no case depends on what the read
    // returned.
    static void orderOut(WorkspaceWindow& window)
    {
        window.minimizedState = WindowBooleanState::value(false);
        window.hiddenState = WindowBooleanState::value(false);
        window.orderedInState = WindowBooleanState::value(false);
    }

    // Public, together with the two below, because the case lambdas change them from outside the
    // class.
    std::vector<WorkspaceWindow> windows;
    std::vector<WorkspaceWindowID> preferred;
    WorkspaceMemberDefinition member{};
};

// A change to the fixture's windows, preferences or member, and the decision expected after it.
struct DecisionCase {
    const char* name;
    std::function<void(ReopenDecision&)> prepare;
    bool reopen;
};

void PrintTo(const DecisionCase& c, std::ostream* os)
{
    *os << c.name;
}

class NeedsReopen : public ReopenDecision, public ::testing::WithParamInterface<DecisionCase> {};

TEST_P(NeedsReopen, AsksForAReopenOnlyWhenNoUsableWindowCanBeShown)
{
    ASSERT_EQ(windows.size(), 2u);
    GetParam().prepare(*this);
    EXPECT_EQ(WorkspaceCoordinator::needsReopen(windows, preferred, {member}), GetParam().reopen);
}

INSTANTIATE_TEST_SUITE_P(
    ReopenDecision, NeedsReopen,
    ::testing::Values(
        DecisionCase{"WindowsShowing", [](ReopenDecision&) {}, false},
        DecisionCase{"NoWindow", [](ReopenDecision& t) { t.windows.clear(); }, true},
        DecisionCase{"PreferredWindowOrderedOutOnly",
                     [](ReopenDecision& t) {
                         // The first window is still showing, but the Scene chose the second one,
                         // so the answer is a reopen.
                         ReopenDecision::orderOut(t.windows[1]);
                         t.preferred = {t.windows[1].id};
                     },
                     true},
        DecisionCase{"AnotherWindowOrderedOut",
                     [](ReopenDecision& t) {
                         // The same window is out of sight as in the case before; only the choice
                         // differs, and with it the answer.
                         ReopenDecision::orderOut(t.windows[1]);
                         t.preferred = {t.windows[0].id};
                     },
                     false},
        DecisionCase{"PreferredWindowMinimised",
                     [](ReopenDecision& t) {
                         ReopenDecision::orderOut(t.windows[1]);
                         // Overrides one of the states set by orderOut. The window is still not
                         // ordered in, but being minimised explains that, and it can be brought
                         // back without a reopen.
                         t.windows[1].minimizedState = WindowBooleanState::value(true);
                         t.preferred = {t.windows[1].id};
                     },
                     false},
        DecisionCase{"HintsSelectAWindowOrderedOutOnly",
                     [](ReopenDecision& t) {
                         ReopenDecision::orderOut(t.windows[0]);
                         // Nothing is preferred here, so the member's saved match picks the
                         // window. Window and member get the same match, which leads to the one
                         // that is out of sight.
                         t.windows[0].windowMatch = WorkspaceWindowMatch::normalizing(QStringLiteral("Draft"), {}, {});
                         t.member.windowMatch = t.windows[0].windowMatch;
                     },
                     true}),
    CaseName());

TEST_F(ReopenDecision, AMatchDiffersUnlessTheSavedOneIsEqual)
{
    WorkspaceDefinition definition = saveScene({kNotes}, WorkspaceLocationBinding::unbound());
    const QUuid memberID = definition.members.front().memberID;
    const WorkspaceWindowMatch match = WorkspaceWindowMatch::normalizing(QStringLiteral("Notes"), {}, {});
    EXPECT_TRUE(WorkspaceCoordinator::windowMatchDiffers(memberID, match, definition)) << "nothing saved";
    EXPECT_TRUE(WorkspaceCoordinator::windowMatchDiffers(QUuid::createUuid(), match, definition)) << "no such member";
    // Only the local copy is edited. The function compares with the definition it is handed, so
    // nothing needs to be stored.
    definition.members.front().windowMatch = match;
    EXPECT_FALSE(WorkspaceCoordinator::windowMatchDiffers(memberID, match, definition));
    // The title is the same as before, but the second part is now filled in, and that alone makes
    // the matches differ.
    definition.members.front().windowMatch =
        WorkspaceWindowMatch::normalizing(QStringLiteral("Notes"), QStringLiteral("file:///a.txt"), {});
    EXPECT_TRUE(WorkspaceCoordinator::windowMatchDiffers(memberID, match, definition));
}

} // namespace
} // namespace sorvan::test
