/*
 * Checks the decisions behind the location picker on a small, fixed set of displays and desktops:
 * where it opens, which desktops can be chosen, how they are titled, and when a move to the chosen
 * one is refused. Each test passes the context or topology of a location read, sometimes altered
 * first, to the functions and compares plain values; no widget is made. Two table-driven suites
 * cover the opening choice and the move, and single tests cover the edges.
 */
#include "LocationTopology.h"

#include "editor/views/WorkspaceEditorLocationChoices.h"
#include "model/WorkspaceRuntimeSession.h"
#include "views/testing/ViewTest.h"

#include <gtest/gtest.h>

#include <ostream>

namespace sorvan::test {
namespace {

// Texts in Simplified Chinese, as every view test has them.
class EditorLocation : public ::testing::Test {
protected:
    // Runs once per suite. The two parameterised suites below repeat it, as they do not derive
    // from this class.
    static void SetUpTestSuite() { views::ViewEnvironment::ensure(); }
};

// One instant serves both the expected evidence and the calls under test, so comparing whole
// evidence values does not depend on the clock.
const QDateTime observed = QDateTime::fromSecsSinceEpoch(1'800'000'000);

// The session defaults to the current run; a fresh UUID in its place stands for evidence from an
// earlier launch. Display name and desktop label are left empty, and the test that compares a
// whole value fills them in.
WorkspaceLocationEvidence evidence(QString display, std::uint64_t space, std::optional<QString> spaceUUID,
                                   QUuid session = currentRuntimeSessionID())
{
    return WorkspaceLocationEvidence{session, std::move(display), space, std::move(spaceUUID), {}, {}, observed};
}

// Opening the picker: the display it opens on and the desktop chosen there.

struct PreselectionCase {
    const char* name;
    WorkspaceLocationBinding location;
    QString display;
    // 0 where the display has no desktop to open on.
    std::uint64_t space;
};

void PrintTo(const PreselectionCase& c, std::ostream* os)
{
    *os << c.name;
}

class Preselection : public ::testing::TestWithParam<PreselectionCase> {
protected:
    static void SetUpTestSuite() { views::ViewEnvironment::ensure(); }
};

// The binding decides the display but not the desktop: a Scene bound to desktop 21 on B opens on
// 22, the current desktop of B.
TEST_P(Preselection, OpensOnTheScenesDisplayAndAnOrdinaryDesktop)
{
    const LocationRead state = locationRead();
    const QString display = initialTargetDisplay(GetParam().location, state.context);
    EXPECT_EQ(display, GetParam().display);
    EXPECT_EQ(defaultTargetSpace(state.context, state.topology, display), GetParam().space);
}

// A binding that awaits confirmation still names its display. C offers no ordinary desktop, so the
// answer there is 0, and an unbound Scene has no display of its own and gets the first one, A.
INSTANTIATE_TEST_SUITE_P(
    EditorLocation, Preselection,
    ::testing::Values(
        PreselectionCase{"BoundDisplayShowingADesktop", WorkspaceLocationBinding::bound(evidence("B", 21, {})), "B",
                         22},
        PreselectionCase{"AwaitingConfirmationCountsAsTheScenesDisplay",
                         WorkspaceLocationBinding::needsConfirmation(evidence("B", 21, {}), "gone"), "B", 22},
        PreselectionCase{"CurrentSpaceIsFullScreen", WorkspaceLocationBinding::bound(evidence("C", 31, {})), "C", 0},
        PreselectionCase{"UnboundTakesTheFirstDisplay", WorkspaceLocationBinding::unbound(), "A", 11}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorLocation, AFullScreenCurrentSpaceFallsBackToTheFirstOrdinaryDesktop)
{
    WorkspaceSpaceTopology topology = locationTopology();
    // Space 13 is a full-screen one on A, so making it current leaves the first ordinary desktop,
    // 11, as the choice.
    topology.groups[0].currentSpaceID = WorkspaceSpaceID{13};
    const LocationRead state = locationRead(topology);
    EXPECT_EQ(defaultTargetSpace(state.context, state.topology, QStringLiteral("A")), 11u);
}

TEST_F(EditorLocation, AnUnboundSceneWithoutDisplaysOpensOnNone)
{
    // Nothing to choose from is no error: an empty display ID and Space 0 stand for no choice.
    EXPECT_EQ(initialTargetDisplay(WorkspaceLocationBinding::unbound(), WorkspaceLocationContext{}), QString());
    EXPECT_EQ(defaultTargetSpace(WorkspaceLocationContext{}, std::nullopt, QString()), 0u);
}

TEST_F(EditorLocation, ChangingTheDisplayPicksThatDisplaysDesktop)
{
    const LocationRead state = locationRead();
    EXPECT_EQ(defaultTargetSpace(state.context, state.topology, QStringLiteral("A")), 11u);
    EXPECT_EQ(defaultTargetSpace(state.context, state.topology, QStringLiteral("B")), 22u);

    WorkspaceSpaceTopology unknownCurrent = locationTopology();
    // Without a known current Space on B, the choice moves from desktop 22 to the first one, 21.
    unknownCurrent.groups[1].currentSpaceID.reset();
    const LocationRead unknown = locationRead(unknownCurrent);
    EXPECT_EQ(defaultTargetSpace(unknown.context, unknown.topology, QStringLiteral("B")), 21u);
}

// Desktop titles count each display's desktops from 1; the current mark needs a trusted read.
TEST_F(EditorLocation, SpaceTitlesCountTheDesktopsOfTheirOwnDisplay)
{
    LocationRead state = locationRead();
    std::vector<QString> titles;
    // Desktops 21, 22 and 23 are numbered 1, 2 and 3 by their place on B, not by their Space IDs,
    // and 22 carries the mark of the current one.
    for (const WorkspaceSpaceDescriptor& space : targetSpaces(state.topology, QStringLiteral("B")))
        titles.push_back(spaceTitle(state.context, state.topology, QStringLiteral("B"), space.id.rawValue));
    EXPECT_EQ(titles, (std::vector<QString>{"桌面 1", "桌面 2 · 该屏幕当前桌面", "桌面 3"}));

    // An unverified read takes away the mark but not the number.
    state.context.currentStateIsVerified = false;
    EXPECT_EQ(spaceTitle(state.context, state.topology, QStringLiteral("B"), 22), QStringLiteral("桌面 2"));
    // Asked through A, the number still comes from the display that owns the desktop: 22 is the
    // second on B.
    EXPECT_EQ(spaceTitle(state.context, state.topology, QStringLiteral("A"), 22), QStringLiteral("桌面 2")) << "another display's desktop";
}

TEST_F(EditorLocation, OnlyOrdinaryDesktopsOfADisplayWithAUUIDAreTargets)
{
    const LocationRead state = locationRead();
    // A display without a UUID is listed under a key made from its runtime ID. That key must lead
    // to no target, neither in the list nor when desktop 41 is asked for directly.
    const QString runtimeKey = QStringLiteral("runtime-display:4");
    ASSERT_EQ(state.context.displays[3].id, runtimeKey) << "the display is offered by its runtime key";

    EXPECT_TRUE(targetSpaces(state.topology, runtimeKey).empty());
    EXPECT_EQ(selectedTargetEvidence(state.topology, runtimeKey, 41, observed), std::nullopt);
    EXPECT_TRUE(targetSpaces(state.topology, QStringLiteral("C")).empty());
    EXPECT_EQ(targetSpaces(state.topology, QStringLiteral("A")).size(), 2u) << "no full-screen Space";
    // The list is not the only guard: a desktop asked for by number is refused too, 13 for being
    // full screen and 21 for belonging to B. Without a topology even 11, otherwise a good choice,
    // gives nothing.
    EXPECT_EQ(selectedTargetEvidence(state.topology, QStringLiteral("A"), 13, observed), std::nullopt);
    EXPECT_EQ(selectedTargetEvidence(state.topology, QStringLiteral("A"), 21, observed), std::nullopt)
        << "another display's desktop";
    EXPECT_EQ(selectedTargetEvidence(std::nullopt, QStringLiteral("A"), 11, observed), std::nullopt);
}

TEST_F(EditorLocation, TheTargetIsThisRunsObservationOfTheChosenDesktop)
{
    const std::optional<WorkspaceLocationEvidence> target =
        selectedTargetEvidence(locationRead().topology, QStringLiteral("B"), 23, observed);
    ASSERT_TRUE(target);
    // Comparing the whole value also pins the session to the current run and the time to the one
    // passed in. Name, label and Space UUID are taken from the topology; 23 is the third desktop
    // of B, hence the 3 in its label.
    WorkspaceLocationEvidence expected = evidence("B", 23, "space-23");
    expected.displayName = QStringLiteral("Display 2");
    expected.spaceLabel = QStringLiteral("桌面 3");
    EXPECT_EQ(*target, expected);
}

// Whether "移动 Scene 到这里" takes a click, for a target of desktop 22 on B (UUID "space-22").

struct MoveCase {
    const char* name;
    bool running;
    WorkspaceLocationBinding location;
    // True where the move must not be offered.
    bool disabled;
};

void PrintTo(const MoveCase& c, std::ostream* os)
{
    *os << c.name;
}

class MoveToTarget : public ::testing::TestWithParam<MoveCase> {
protected:
    static void SetUpTestSuite() { views::ViewEnvironment::ensure(); }
};

TEST_P(MoveToTarget, IsRefusedOnlyForTheScenesOwnPlace)
{
    // The target is the same in every case; the table varies the Scene's own location and whether
    // an operation is running.
    const auto target = selectedTargetEvidence(locationRead().topology, QStringLiteral("B"), 22, observed);
    ASSERT_TRUE(target);
    EXPECT_EQ(isMoveToTargetDisabled(GetParam().running, GetParam().location, target), GetParam().disabled);
}

// An unknown Space UUID is judged by session: in the current run, display B and number 22 are
// enough for the same place, while a number from an earlier run proves nothing and the move stays
// open. A known UUID that differs means another desktop in either run. A place awaiting
// confirmation can be moved to even if it matches, and a running operation disables the move even
// for an unbound Scene.
INSTANTIATE_TEST_SUITE_P(
    EditorLocation, MoveToTarget,
    ::testing::Values(
        MoveCase{"SamePlaceSameSpaceUUID", false, WorkspaceLocationBinding::bound(evidence("B", 22, "space-22")), true},
        MoveCase{"SamePlaceSpaceUUIDUnknown", false, WorkspaceLocationBinding::bound(evidence("B", 22, {})), true},
        MoveCase{"SamePlaceOtherSpaceUUID", false, WorkspaceLocationBinding::bound(evidence("B", 22, "recreated")),
                 false},
        MoveCase{"OtherDesktop", false, WorkspaceLocationBinding::bound(evidence("B", 21, "space-21")), false},
        MoveCase{"OtherDisplay", false, WorkspaceLocationBinding::bound(evidence("A", 22, "space-22")), false},
        // The desktop's UUID names it in every run: the same answer as in this one.
        MoveCase{"EarlierLaunch", false,
                 WorkspaceLocationBinding::bound(evidence("B", 22, "space-22", QUuid::createUuid())), true},
        MoveCase{"EarlierLaunchSpaceUUIDUnknown", false,
                 WorkspaceLocationBinding::bound(evidence("B", 22, {}, QUuid::createUuid())), false},
        MoveCase{"EarlierLaunchOtherSpaceUUID", false,
                 WorkspaceLocationBinding::bound(evidence("B", 22, "recreated", QUuid::createUuid())), false},
        MoveCase{"AwaitingConfirmation", false,
                 WorkspaceLocationBinding::needsConfirmation(evidence("B", 22, "space-22"), "gone"), false},
        MoveCase{"Unbound", false, WorkspaceLocationBinding::unbound(), false},
        MoveCase{"WhileRunning", true, WorkspaceLocationBinding::unbound(), true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace sorvan::test
