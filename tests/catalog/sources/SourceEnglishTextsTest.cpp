/*
 * Sets the language to English, makes the application and file manager sources produce their
 * reasons, titles and failure messages, and checks that no Chinese characters are left in them.
 * The first test calls the application source's observation functions directly, while the other
 * two run whole reads over fakes on a virtual loop. The inputs leave facts out or contradict each
 * other on purpose, because a reason is written where a state cannot be known or a read fails.
 * Small helpers take the reason out of a state and look for Han script.
 */
#include "SourceTestSupport.h"

#include "catalog/sources/ApplicationLiveWindowSource.h"
#include "catalog/sources/FinderLiveWindowSource.h"
#include "catalog/sources/LiveWindowVisibility.h"
#include "foundation/VirtualLoop.h"
#include "localisation/Localization.h"
#include "platform/sim/testing/SimDesktopHarness.h"

#include <algorithm>

namespace sorvan::test {
namespace {

// One Han character is enough. An empty text gives false, so a caller that needs a text to be
// there must check for that separately.
bool hasHan(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Han; });
}

// Gives the reason of an unknown state and an empty string for any other. A check that the result
// is not empty therefore also fails when the state turned out to be known.
QString reasonOf(const WindowBooleanState& state)
{
    const auto* unknown = std::get_if<WindowBooleanState::Unknown>(&state.cases());
    return unknown ? unknown->reason : QString();
}

// The same rule for desktop membership: verified cases give an empty string.
QString reasonOf(const LiveWindowDesktopMembership& membership)
{
    const auto* unknown = std::get_if<LiveWindowDesktopMembership::Unknown>(&membership.cases());
    return unknown ? unknown->reason : QString();
}

// Every reason the sources write into a window, and every text of their reads, has its
// English entry. The language in effect is given back after each test.
class SourceTextsInEnglish : public ::testing::Test {
protected:
    // The language sits in one shared object, so it has to be set before the test body makes the
    // first text.
    void SetUp() override { Localization::shared().setResolved(AppLanguage::english); }
    void TearDown() override { Localization::shared().setResolved(AppLanguage::simplifiedChinese); }

    VirtualClock clock{at(0)};
};

// Takes one window known through accessibility and one known from the window server alone, and
// collects the texts each of them carries.
TEST_F(SourceTextsInEnglish, ReasonsOfApplicationWindows)
{
    const RunningApplicationSnapshot alpha = runningApplication("com.example.alpha", 20);
    const auto listed = WindowServerInventoryResult::available({{serverWindow(7, 20, std::nullopt, std::nullopt)}});
    WorkspaceWindow unnumbered = inspectedWindow(alpha, 1, std::nullopt);
    // The window has no server number, and with its diagnostics cleared it brings no explanation
    // of its own either, so the source has to supply the reasons.
    unnumbered.identityDiagnostics.clear();
    const LiveWindow inspected =
        ApplicationLiveWindowSource::accessibilityObservation(unnumbered, processOf(alpha), {}, listed, clock).window;
    const LiveWindow serverOnly = ApplicationLiveWindowSource::windowServerObservation(
                                      serverWindow(7, 20, std::nullopt, std::nullopt), processOf(alpha), {}, clock)
                                      ->window;
    // std::get throws if the state is of another kind, so this also checks that a window known
    // from the server alone is unavailable and its eligibility unknown.
    const auto& unavailable = std::get<LiveWindowReadState::Unavailable>(serverOnly.readState.cases());
    const auto& eligibility = std::get<WindowListingEligibility::Unknown>(serverOnly.listingEligibility.cases());
    const QString texts[] = {
        reasonOf(inspected.onScreenState),
        reasonOf(inspected.desktopMembership),
        serverOnly.title,
        unavailable.reason,
        eligibility.reason,
        reasonOf(serverOnly.minimizedState),
        reasonOf(serverOnly.hiddenState),
        reasonOf(serverOnly.onScreenState),
        reasonOf(serverOnly.desktopMembership),
        reasonOf(desktopMembership(false)),
    };
    // Both checks are needed: an empty text would pass the search for Han characters.
    for (const QString& text : texts) {
        EXPECT_FALSE(text.isEmpty());
        EXPECT_FALSE(hasHan(text)) << text.toStdString();
    }
    // The window came without a title, so the source makes one from its number, here 7.
    EXPECT_EQ(serverOnly.title, QStringLiteral("System window 7"));
}

// Reads two applications, one that fails and one that succeeds, to get the coverage text of both
// outcomes and the message of the failure.
TEST_F(SourceTextsInEnglish, CoveragesAndTheInstanceError)
{
    VirtualLoop loop;
    const RunningApplicationSnapshot alpha = runningApplication("com.example.alpha", 20);
    auto access = std::make_shared<FakeWindowAccess>();
    WorkspaceWindow relaunched = inspectedWindow(alpha, 1, 7);
    // The window now carries another launch date than its application's snapshot, which the source
    // must take as a different process instance under the same pid, 20.
    relaunched.id.processLaunchDate = at(30);
    const RunningApplicationSnapshot beta = runningApplication("com.example.beta", 30);
    // Answers are keyed by pid: 20 gives the window with the changed launch date, 30 a window that
    // matches its application.
    access->answers = {{20, {{relaunched}, nullptr}}, {30, {{inspectedWindow(beta, 2, 8)}, nullptr}}};
    auto running = std::make_shared<FakeRunningApplications>();
    running->applications = {alpha, beta};
    auto inventory = std::make_shared<FakeInventory>();
    inventory->result = WindowServerInventoryResult::available({{serverWindow(7, 20)}});
    // The app's own pid is given as 1, which is neither 20 nor 30, so neither application is taken
    // for the app itself.
    ApplicationLiveWindowSource source({access, running, inventory, 1, {}, std::make_shared<VirtualClock>(at(0))});

    // The callback drops each result as it arrives; the checks use the results gathered in the
    // returned read.
    const ApplicationLiveWindowRead read = loop.runTask(source.loadObservations(
        std::nullopt, [](WindowCatalogSourceID, LiveWindowSourceResult) -> Task<void> { co_return; }));

    // Fatal, because the two results are indexed below.
    ASSERT_EQ(read.results.size(), 2u);
    // Results follow the order of the running applications, alpha and then beta. A failed
    // application still gives an enumeration, with its failure listed inside.
    const auto& failed = std::get<LiveWindowSourceResult::Enumeration>(read.results[0].result.cases()).snapshot;
    const auto& succeeded = std::get<LiveWindowSourceResult::Enumeration>(read.results[1].result.cases()).snapshot;
    for (const QString& text : {failed.coverage.reason, succeeded.coverage.reason, failed.failures.at(0).message()})
        EXPECT_FALSE(hasHan(text)) << text.toStdString();
    // Shown in words; the process and launch time it expected are in the error's log form.
    const WorkspaceControlError& error =
        std::get<LiveWindowSourceFailure::ApplicationEnumeration>(failed.failures.at(0).cases()).error;
    EXPECT_EQ(failed.failures.at(0).message(), QStringLiteral("com.example.alpha: ") + error.shownDescription());
    // The message shown to the user leaves the pid out, while the log form checked next has to
    // contain it.
    EXPECT_FALSE(failed.failures.at(0).message().contains(QStringLiteral("PID"))) << failed.failures.at(0).message().toStdString();
    EXPECT_TRUE(error.errorDescription().contains(QStringLiteral(
        "The process instance changed during the read; PID=20, expected launch time=2024-05-01 08:00:00 +0000")));
}

TEST_F(SourceTextsInEnglish, ReasonsOfFileManagerWindows)
{
    VirtualLoop loop;
    sim::SimDesktopHarness sim(sim::SimDesktopHarness::twoDisplaysWithMenuBar());
    // A real simulated process, so that the inventory, the resolver and the simulated workspace
    // all speak of the same pid.
    const sim::SimProcess finder = sim.launchApp(QStringLiteral("com.apple.finder"));
    auto enumerator = std::make_shared<FakeEnumerator>();
    // Number 11 is also in the inventory below, under the same pid, so the window can be matched.
    // Its minimised state is left out, which makes the source write the reason checked at the end.
    FinderWindowSnapshot window{.sourceWindowID = 11,
                                .name = FinderMetadataState<QString>::available(QStringLiteral("a")),
                                .location = FinderMetadataState<FinderWindowLocation>::available({}),
                                .tagColor = FinderMetadataState<std::optional<FinderTagColor>>::available(std::nullopt),
                                .cgWindowMapping = {},
                                .virtualLocation = std::nullopt,
                                .minimized = std::nullopt,
                                .maximized = std::nullopt,
                                .resizable = std::nullopt};
    enumerator->windows = {window};
    auto inventory = std::make_shared<FakeInventory>();
    inventory->result = WindowServerInventoryResult::available({{serverWindow(11, finder.pid)}});
    auto resolver = std::make_shared<FakeProcessResolver>();
    resolver->result = FinderProcessResolutionResult::available(finder.pid);
    // The visibility reader ignores the window it is given and returns fixed known values, so no
    // reason comes from there.
    FinderLiveWindowSource source(
        {enumerator, inventory, resolver,
         [](const WindowServerWindow&) {
             return FinderWindowVisibility{WindowBooleanState::value(true), WindowBooleanState::value(false)};
         },
         FinderCGWindowMapper(), sim.system().workspace, std::make_shared<VirtualClock>(at(0))});

    const LiveWindowSourceResult result = loop.runTask(source.loadObservations());

    const auto& read = std::get<LiveWindowSourceResult::Enumeration>(result.cases()).snapshot;
    // at(0) throws if the window was dropped, so the test cannot pass without an observation.
    for (const QString& text : {read.coverage.reason, reasonOf(read.observations.at(0).window.minimizedState)}) {
        EXPECT_FALSE(text.isEmpty());
        EXPECT_FALSE(hasHan(text)) << text.toStdString();
    }
}

} // namespace
} // namespace sorvan::test
