/*
 * Exercises rebindIfSpaceDeleted, which decides whether a saved location should move to the
 * desktop its display now shows. It takes a topology read and gives new evidence only when the
 * read shows that the saved desktop is gone; nullopt means the saved location stays. The Rebind
 * table alters one aspect of twoDisplays() per case and follows the order of the method's steps.
 * The RebindFailures tests cover what comes before them: an unbound binding, diagnostics and a
 * read without a topology.
 */
#include "LocationFixtures.h"

#include "model/WorkspaceLifecycleError.h"
#include "model/WorkspaceMigrationNativeFailure.h"

#include <gtest/gtest.h>

#include <functional>

namespace sorvan {
namespace {

using namespace samples;

// Expected as observedAt in the new evidence, which shows that a rebind takes the time of the
// read's batch and not the saved time.
const QDateTime kReadAt = at(500);

// Wraps a topology and diagnostics as one read. The two are independent, so a test can give both,
// either or neither.
WorkspaceSpaceRead<WorkspaceSpaceTopology> readOf(std::optional<WorkspaceSpaceTopology> topology,
                                                  std::vector<WorkspaceSpaceDiagnostic> diagnostics = {})
{
    WorkspaceSpaceRead<WorkspaceSpaceTopology> read;
    read.value = std::move(topology);
    read.diagnostics = std::move(diagnostics);
    read.batch.id = uuid(5);
    read.batch.observedAt = kReadAt;
    return read;
}

WorkspaceSpaceDiagnostic diagnostic(const char* detail)
{
    WorkspaceSpaceDiagnostic d;
    d.operation = QStringLiteral("读取屏幕与桌面拓扑");
    d.domain = QStringLiteral("SkyLight");
    d.detail = QString::fromUtf8(detail);
    // The same batch ID as in readOf(), so that a diagnostic belongs to the read that carries it.
    d.batchID = uuid(5);
    return d;
}

// The current desktop of display A, as a rebind returns it.
std::optional<WorkspaceLocationEvidence> currentDesktopOfA()
{
    return displayAPlace(11, QStringLiteral("S-11"), "2", kReadAt);
}

std::optional<WorkspaceLocationEvidence> keepsLocation()
{
    return std::nullopt;
}

// The topology is built by a function, so each case alters its own copy of the two displays and
// cannot disturb another.
struct RebindCase {
    const char* name;
    WorkspaceLocationBinding binding;
    std::function<WorkspaceSpaceTopology()> topology;
    // Made when the test runs: the expected labels are looked up in the language in effect.
    std::function<std::optional<WorkspaceLocationEvidence>()> expected;
};

void PrintTo(const RebindCase& c, std::ostream* os)
{
    *os << c.name;
}

class Rebind : public ::testing::TestWithParam<RebindCase> {};

TEST_P(Rebind, ReturnsTheCurrentDesktopOnlyWhenTheSavedOneIsProvablyGone)
{
    const auto& c = GetParam();
    // c.expected() is nullopt for the cases that keep their location. A failure thrown by the
    // method would escape and fail the test, so each case here needs a read with a topology and no
    // diagnostics.
    EXPECT_EQ(c.binding.rebindIfSpaceDeleted(readOf(c.topology())), c.expected());
}

const auto bound = [](WorkspaceLocationEvidence e) { return WorkspaceLocationBinding::bound(std::move(e)); };

// In twoDisplays(), display A has ID 1 and its group comes first, with desktop 11 current. The
// default savedPlace() names a desktop found nowhere in it, so an unaltered topology leads to a
// rebind and each alteration shows what stops it. In step 9 a saved UUID decides first; the number
// counts only against a Space without a UUID. S-GONE with number 10 is therefore gone, because
// Space 10 now has the UUID S-10, while S-GONE with number 13 may still be the Space that reports
// none.
INSTANTIATE_TEST_SUITE_P(
    Steps, Rebind,
    ::testing::Values(
        // Step 4: a partial read cannot prove a deletion; unknown and verified go on.
        RebindCase{"PartialTopology", bound(savedPlace()),
                   [] { return twoDisplays().completeness(WorkspaceSpaceCompleteness::partial).build(); }, keepsLocation},
        RebindCase{"UnknownCompleteness", bound(savedPlace()), [] { return twoDisplays().build(); }, currentDesktopOfA},
        RebindCase{"VerifiedCompleteness", bound(savedPlace()),
                   [] { return twoDisplays().completeness(WorkspaceSpaceCompleteness::verifiedCoveredRange).build(); },
                   currentDesktopOfA},
        RebindCase{"NeedsConfirmationBehavesLikeBound",
                   WorkspaceLocationBinding::needsConfirmation(savedPlace(), QStringLiteral("ignored")),
                   [] { return twoDisplays().build(); }, currentDesktopOfA},
        // Step 5: exactly one display with the saved UUID, compared exactly.
        RebindCase{"DisplayUUIDInOtherLetterCase",
                   bound([] {
                       auto e = savedPlace();
                       e.displayUUID = QStringLiteral("display-a");
                       return e;
                   }()),
                   [] { return twoDisplays().build(); }, keepsLocation},
        RebindCase{"TwoDisplaysWithTheSavedUUID", bound(savedPlace()),
                   [] { return twoDisplays().display(3, kDisplayA, QStringLiteral("Twin")).build(); }, keepsLocation},
        RebindCase{"DisplayWithoutUUID", bound(savedPlace()),
                   [] {
                       auto t = twoDisplays().build();
                       // With its UUID missing, display A can no longer be matched, although its
                       // group still shows desktop 11.
                       t.displays[0].uuid.reset();
                       return t;
                   },
                   keepsLocation},
        // Step 6: exactly one group holding the display.
        RebindCase{"DisplayInNoGroup", bound(savedPlace()),
                   [] {
                       auto t = twoDisplays().build();
                       // The display itself is still found; only the group that would name its
                       // current Space is missing.
                       t.groups[0].displayIDs.clear();
                       return t;
                   },
                   keepsLocation},
        RebindCase{"DisplayInTwoGroups", bound(savedPlace()),
                   [] { return twoDisplays().group({1}, {space(30, QStringLiteral("S-30"), 0)}, 30).build(); },
                   keepsLocation},
        // Step 7: the group's current Space must be an ordinary desktop.
        RebindCase{"GroupWithoutSpaces", bound(savedPlace()),
                   [] {
                       auto t = twoDisplays().build();
                       // The current Space ID stays set but now matches no Space in the group.
                       t.groups[0].spaces.clear();
                       return t;
                   },
                   keepsLocation},
        RebindCase{"GroupWithoutCurrentSpace", bound(savedPlace()),
                   [] {
                       auto t = twoDisplays().build();
                       // The desktops are still listed, but without a current one there is nothing
                       // to move to, and the first is not taken instead.
                       t.groups[0].currentSpaceID.reset();
                       return t;
                   },
                   keepsLocation},
        RebindCase{"DisplayShowsAFullScreenSpace", bound(savedPlace()),
                   [] {
                       auto t = twoDisplays().build();
                       // Space 12 is a full-screen Space, so it is no valid target even though it
                       // is the one on show.
                       t.groups[0].currentSpaceID = WorkspaceSpaceID{12};
                       return t;
                   },
                   keepsLocation},
        // Step 9: the saved desktop still exists anywhere.
        RebindCase{"SavedDesktopNowOnAnotherDisplay", bound(savedPlace(QStringLiteral("S-20"), 99)),
                   [] { return twoDisplays().build(); }, keepsLocation},
        RebindCase{"SavedNumberOnASpaceWithoutUUID", bound(savedPlace(QStringLiteral("S-GONE"), 13)),
                   [] { return twoDisplays().group({4}, {space(13, std::nullopt, 0)}, 13).build(); }, keepsLocation},
        RebindCase{"SavedNumberNowUnderAnotherUUID", bound(savedPlace(QStringLiteral("S-GONE"), 10)),
                   [] { return twoDisplays().build(); }, currentDesktopOfA},
        RebindCase{"SavedNumberWithoutUUIDStillThere", bound(savedPlace(std::nullopt, 20)),
                   [] { return twoDisplays().build(); }, keepsLocation},
        RebindCase{"SavedNumberWithoutUUIDGone", bound(savedPlace(std::nullopt, 99)),
                   [] { return twoDisplays().build(); }, currentDesktopOfA},
        // Step 10: the new evidence takes the current desktop's UUID, absent when it has none.
        RebindCase{"CurrentDesktopWithoutUUID", bound(savedPlace()),
                   [] {
                       auto t = twoDisplays().build();
                       // Index 1 is desktop 11, the current one. The result still has its number
                       // and label and leaves the UUID empty.
                       t.groups[0].spaces[1].uuid.reset();
                       return t;
                   },
                   [] { return std::optional(displayAPlace(11, std::nullopt, "2", kReadAt)); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RebindFailures, AnUnboundSceneNeverFails)
{
    const auto unbound = WorkspaceLocationBinding::unbound();
    // The unbound case returns before diagnostics or topology are looked at, so neither a
    // diagnostic nor an empty read makes it throw.
    EXPECT_EQ(unbound.rebindIfSpaceDeleted(readOf(std::nullopt, {diagnostic("x")})), std::nullopt);
    EXPECT_EQ(unbound.rebindIfSpaceDeleted(readOf(std::nullopt)), std::nullopt);
}

TEST(RebindFailures, DiagnosticsAreThrownInOrderEvenWithATopology)
{
    const std::vector<WorkspaceSpaceDiagnostic> diagnostics{diagnostic("first"), diagnostic("second")};
    try {
        // With this topology alone the call would return desktop 11. The diagnostics must be
        // checked first, or a read that reported problems could still move the Scene.
        WorkspaceLocationBinding::bound(savedPlace()).rebindIfSpaceDeleted(readOf(twoDisplays().build(), diagnostics));
        FAIL() << "no failure";
    } catch (const WorkspaceMigrationNativeFailure& failure) {
        // Compares the whole list, so a dropped, merged or reordered diagnostic fails.
        EXPECT_EQ(failure.diagnostics, diagnostics);
    }
}

TEST(RebindFailures, AReadWithoutTopologyIsUnavailable)
{
    try {
        // No diagnostics and no topology is a failure of its own type. Returning nullopt instead
        // would look like a desktop that still exists.
        WorkspaceLocationBinding::bound(savedPlace()).rebindIfSpaceDeleted(readOf(std::nullopt));
        FAIL() << "no failure";
    } catch (const WorkspaceLifecycleError& error) {
        // The error carries text already looked up, so the expected text goes through the same
        // lookup and matches in whichever language is in effect.
        EXPECT_EQ(error, WorkspaceLifecycleError::unavailable(
                             L10n::text(L10n::Message(QStringLiteral("未取得桌面信息，不能确认原桌面已删除")))));
    }
}

} // namespace
} // namespace sorvan
