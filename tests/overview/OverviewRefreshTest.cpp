/*
 * Puts the store's refresh through scripted collaborators and checks what it publishes between the
 * steps. A test begins with startRefresh, passes progress in with report, and ends the catalog's
 * part with finish; the number given to report and finish picks the refresh by the order in which
 * it reached the refresher. The refresh generation ties the tests together: a refresh whose
 * generation is no longer the current one may still run to its end, but its reports, Scenes and
 * failures must leave no trace. The other shared state is the count of active refreshes, which
 * holds back waiters until it reaches zero. A test that changes services calls makeStore
 * afterwards, so that the store under test is built from the changed set.
 */
#include "OverviewSamples.h"
#include "RefreshFixture.h"

#include "catalog/WindowCatalog.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "model/WorkspaceLifecycleError.h"
#include "scenes/coordinator/WorkspaceCoordinatorTexts.h"
#include "system/finder/WindowConsoleStore.h"

#include <limits>
#include <stdexcept>

namespace sorvan::test {
namespace {

// Compared as a whole with the loaded and loading sets, so a category too many fails a test just
// as one too few does.
const std::set<OverviewCategory> allCategories{OverviewCategory::finder, OverviewCategory::application,
                                               OverviewCategory::workspace};

// Waits for the refreshes to be over and notes its number when it may go on.
Task<void> waitAndNote(std::shared_ptr<OverviewStore> store, std::vector<int>& order, int number)
{
    // The shared pointer is taken by value, so the coroutine's frame keeps the store alive while
    // it is suspended here. The vector is a reference: it must outlive the task.
    co_await store->waitForRefreshCompletion();
    order.push_back(number);
}

class Refresh : public RefreshFixture {};

// One reason for the store to refuse a refresh. Each case breaks a single condition and leaves the
// other in order, so a failure names the check that went wrong.
struct RefusalCase {
    std::string name;
    bool layoutRunning;
    bool trusted;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. Without it a failed case would be printed as raw bytes.
void PrintTo(const RefusalCase& refusal, std::ostream* os)
{
    *os << refusal.name;
}

class RefusedRefresh : public RefreshFixture, public ::testing::WithParamInterface<RefusalCase> {};

// The state is filled beforehand with values that a refresh which does start would replace.
// Finding them unchanged proves that the refusal comes before the first write, not that a write
// was undone.
TEST_P(RefusedRefresh, ChangesNothing)
{
    // Set before makeStore, so the store is built with this answer already in place.
    trust->trusted = GetParam().trusted;
    makeStore();
    if (GetParam().layoutRunning) {
        // One target in layoutOperations is enough to count as a running layout; the refresh has
        // to be refused although access is granted in this case.
        store->layoutOperations.modify(
            [](auto& targets) { targets.insert(WindowLayoutTarget::finder({7, 70, 300})); });
    }
    // A refresh that starts puts the file-manager and application tabs into this set, so the lone
    // workspace entry would not survive it.
    store->loadingCategories.set({OverviewCategory::workspace});
    // A starting refresh drops the catalog issue of the one before, which makes this entry a
    // marker for a start that should not have happened.
    store->sourceIssues.set({OverviewSourceIssue::catalog(catalogError(QStringLiteral("earlier")))});
    int told = 0;
    // Observed after the seeding, so the count covers the refresh alone. Even a write that put the
    // same issues back with a notification would show up here.
    const auto token = store->sourceIssues.observe([&](const auto&) { ++told; });

    const auto refresh = startRefresh();
    // Over without a report or a finish: a refusal waits for nothing, and it takes neither a
    // generation nor a place in the active count.
    EXPECT_TRUE(refresh.isFinished());
    EXPECT_EQ(store->refreshGeneration(), 0u);
    EXPECT_EQ(store->activeRefreshCount(), 0);
    EXPECT_FALSE(store->isRefreshing.value());
    EXPECT_EQ(store->loadingCategories.value(), std::set<OverviewCategory>{OverviewCategory::workspace});
    EXPECT_TRUE(store->loadedCategories.value().empty());
    EXPECT_EQ(catalogIssueDescriptions(), std::vector<QString>{QStringLiteral("earlier")});
    EXPECT_EQ(told, 0);
    EXPECT_TRUE(refresher->calls.empty());
    EXPECT_TRUE(coordinator->calls.empty()) << "not even the rebinding";
}

// The last argument turns the case name into the test's suffix, as in
// Starts/RefusedRefresh.ChangesNothing/WhileALayoutRuns. GoogleTest accepts letters, digits and
// underscores there, and the names must differ.
INSTANTIATE_TEST_SUITE_P(Starts, RefusedRefresh,
                         ::testing::Values(RefusalCase{"WhileALayoutRuns", true, true},
                                           RefusalCase{"WithoutAccessibility", false, false}),
                         [](const auto& info) { return info.param.name; });

// Follows one refresh from start to end. A tab leaves the loading set with its own complete
// report, in whatever order the reports come, while isRefreshing holds until the catalog's refresh
// is finished.
TEST_F(Refresh, PublishesEachTabAsItsSourceArrives)
{
    // The failure serves as a marker: its issue appears at the moment the file-manager tab is
    // built from the read, so the test can tell when that happens.
    finderEnumerator->failure = finderReadFailure();
    const auto refresh = startRefresh();
    EXPECT_EQ(store->activeRefreshCount(), 1);
    EXPECT_TRUE(store->isRefreshing.value());
    EXPECT_EQ(scheduler->cancels, std::vector<bool>{false}) << "the capture stops, the previews stay";
    EXPECT_EQ(store->loadedCategories.value(), std::set<OverviewCategory>{OverviewCategory::workspace})
        << "the Scenes came first: nothing held them";
    EXPECT_EQ(store->loadingCategories.value(),
              (std::set<OverviewCategory>{OverviewCategory::finder, OverviewCategory::application}));

    // The false marks a partial report. It may bring windows, but the tab stays in the loading
    // state until a report marked true arrives.
    report(0, OverviewCategory::application, false);
    EXPECT_FALSE(store->loadedCategories.value().contains(OverviewCategory::application)) << "not complete yet";
    EXPECT_FALSE(showsFinderReadIssue());
    // The file manager completes while the application tab is still open, so one slow source does
    // not hold back another's tab.
    report(0, OverviewCategory::finder, true);
    EXPECT_TRUE(showsFinderReadIssue());
    EXPECT_EQ(store->loadingCategories.value(), std::set<OverviewCategory>{OverviewCategory::application});
    report(0, OverviewCategory::application, true);
    EXPECT_TRUE(store->loadingCategories.value().empty());
    EXPECT_TRUE(store->isRefreshing.value()) << "cleared only at the end";

    finish(0);
    EXPECT_TRUE(refresh.isFinished());
    EXPECT_EQ(store->loadedCategories.value(), allCategories);
    EXPECT_FALSE(store->isRefreshing.value());
    EXPECT_EQ(store->activeRefreshCount(), 0);
    // The rebinding is asked for once per refresh, and nothing else is asked of the coordinator.
    EXPECT_EQ(coordinator->operations(), std::vector<QString>{QStringLiteral("rebind")});
}

// Windows and source states must come from one read of the catalog. If the store read them one
// after the other, the change queued in between would pair a window from before it with a state
// from after it.
TEST_F(Refresh, AnUpdateAppliesTheWindowsAndSourceStatesOfOneInstant)
{
    // The catalog on a loop of its own, which outlives the store: its reads wait until the
    // test drives that loop, so a change can be queued right behind the update's read.
    static VirtualLoop catalogLoop;
    // The catalog runs on catalogLoop while the store runs on the fixture's loop. A read by the
    // store therefore stands still until the test turns catalogLoop.
    const auto catalog = std::make_shared<WindowCatalog>(catalogLoop.executor(), services.clock);
    services.catalog = catalog;
    makeStore();
    const LiveProcessIdentity mail = processOf(QStringLiteral("com.example.mail"), 200);
    const WindowCatalogSourceID source = WindowCatalogSourceID::application(mail);
    // Fetched first, because both the snapshot and the later stale mark are handed in under this
    // generation.
    const std::uint64_t generation = catalogLoop.runTask(catalog->latestGeneration());
    catalogLoop.runTask(catalog->apply(
        LiveWindowSourceResult::snapshot({catalogWindow(LiveWindowKind::application, mail, 1, 80, {})}), source,
        generation));

    startRefresh();
    report(0, OverviewCategory::application, true);
    // Marking the source stale changes both its windows and its state.
    auto stale = spawn(catalogLoop.executor(),
                       catalog->markSourceStale(source, generation,
                                                LiveWindowSourceFailure::Unexpected{mail, NSErrorSnapshot()}));
    // A read crosses from one loop to the other and back, so both are turned alternately. Running
    // for zero time does the work that is due without moving the clock; the assertion below the
    // loop catches a number of rounds that was too small.
    for (int round = 0; round < 20; ++round) {
        catalogLoop.runFor(VirtualClock::Duration::zero());
        settle();
    }
    ASSERT_TRUE(stale.isFinished());

    // The two checks belong together: the card shows that the report's read did take place, and
    // the absent issue shows that it did not pick up the change queued behind it.
    const bool listed = store->allApplicationCards.value().size() == 1;
    const bool reportedStale = std::ranges::any_of(store->sourceIssues.value(), [](const OverviewSourceIssue& issue) {
        return std::holds_alternative<OverviewSourceIssue::LiveWindow>(issue.cases());
    });
    EXPECT_TRUE(listed) << "the window as read before the change";
    EXPECT_FALSE(reportedStale) << "no stale source beside a card of its window";
    finish(0);
}

// The catalog holds windows of two applications from the start. A report that names one of them
// must show that one and leave the other for the complete report.
TEST_F(Refresh, AReportThatFollowsOneApplicationBringsThatApplicationsWindowsAlone)
{
    const LiveProcessIdentity mail = processOf(QStringLiteral("com.example.mail"), 200);
    const LiveProcessIdentity notes = processOf(QStringLiteral("com.example.notes"), 300);
    const std::uint64_t generation = loop.runTask(services.catalog->latestGeneration());
    // Both windows have accessibility token 1 and differ by process and window number. Each goes
    // in under its own source, so the second snapshot does not replace the first.
    for (const auto& [process, number] : {std::pair{mail, 80}, std::pair{notes, 90}}) {
        loop.runTask(services.catalog->apply(
            LiveWindowSourceResult::snapshot({catalogWindow(LiveWindowKind::application, process, 1, number, {})}),
            WindowCatalogSourceID::application(process), generation));
    }
    // Lists the bundle identifiers in the order of the cards, so the comparisons below check the
    // order as well as the content.
    const auto cardProcesses = [&] {
        std::vector<QString> processes;
        for (const OverviewApplicationCard& card : store->allApplicationCards.value())
            processes.push_back(card.process.applicationBundleIdentifier);
        return processes;
    };

    startRefresh();
    // The last argument names the application the report follows. Mail is in the catalog too, yet
    // it must not appear, neither as a card nor among the location windows.
    report(0, OverviewCategory::application, false, std::nullopt, notes);
    EXPECT_EQ(cardProcesses(), std::vector{notes.applicationBundleIdentifier});
    EXPECT_EQ(store->locationWindows.value().size(), 1u);
    // Without a process the report covers the whole tab. Mail now joins behind Notes, although it
    // went into the catalog first.
    report(0, OverviewCategory::application, true);
    EXPECT_EQ(cardProcesses(), (std::vector{notes.applicationBundleIdentifier, mail.applicationBundleIdentifier}));
    EXPECT_EQ(store->locationWindows.value().size(), 2u);
    finish(0);
}

// Two overlapping refreshes can end in either order; the outcome has to be the same for both.
struct OverlapCase {
    std::string name;
    bool secondFinishesFirst;
};

void PrintTo(const OverlapCase& overlap, std::ostream* os)
{
    *os << overlap.name;
}

class OverlappingRefreshes : public RefreshFixture, public ::testing::WithParamInterface<OverlapCase> {};

// Separates two rules that are easy to mix up: publishing belongs to the newest refresh, while
// waiting ends with the last one to finish, whichever that is.
TEST_P(OverlappingRefreshes, OnlyTheNewestPublishesAndWaitersGoOnAfterTheLast)
{
    const auto first = startRefresh();
    const auto second = startRefresh();
    // Starting a second refresh does not end the first: both count as active until each has
    // finished.
    EXPECT_EQ(store->activeRefreshCount(), 2);
    std::vector<int> order;
    // Both waiters come in while two refreshes run. The numbers they note show that they are
    // resumed in the order of arrival.
    const auto waiterA = start(waitAndNote(store, order, 1));
    const auto waiterB = start(waitAndNote(store, order, 2));

    // The first one's reports, and its end, belong to no one now.
    report(0, OverviewCategory::finder, true, catalogError(QStringLiteral("old")));
    report(0, OverviewCategory::application, true);
    EXPECT_TRUE(catalogIssueDescriptions().empty());
    EXPECT_FALSE(store->loadedCategories.value().contains(OverviewCategory::finder));

    // The indexes follow the order of starting. With secondFinishesFirst set this gives 1 and then
    // 0, otherwise 0 and then 1.
    const std::size_t firstToEnd = GetParam().secondFinishesFirst ? 1 : 0;
    const std::size_t lastToEnd = 1 - firstToEnd;
    // The newest refresh has to report before its own end. It is the first to end in this order,
    // so its issue is delivered here; in the other order that happens after the older one is gone.
    if (firstToEnd == 1)
        report(1, OverviewCategory::finder, true, catalogError(QStringLiteral("new")));
    finish(firstToEnd);
    // The count falls by one with each end, and the waiters stay suspended at one even if the
    // refresh that ended was the newest.
    EXPECT_EQ(store->activeRefreshCount(), 1);
    EXPECT_TRUE(order.empty()) << "one refresh still runs";
    if (lastToEnd == 1)
        report(1, OverviewCategory::finder, true, catalogError(QStringLiteral("new")));
    // With the newest ending first, this report comes after its refresh is over. It must not bring
    // a tab back into the loading state or disturb the issue list.
    report(1, OverviewCategory::application, true);
    finish(lastToEnd);

    EXPECT_EQ(store->activeRefreshCount(), 0);
    EXPECT_EQ(order, (std::vector<int>{1, 2})) << "each once, in the order they came";
    EXPECT_EQ(catalogIssueDescriptions(), std::vector<QString>{QStringLiteral("new")});
    EXPECT_TRUE(store->loadingCategories.value().empty());
    EXPECT_FALSE(store->isRefreshing.value());
    EXPECT_TRUE(first.isFinished() && second.isFinished());
}

INSTANTIATE_TEST_SUITE_P(Ends, OverlappingRefreshes,
                         ::testing::Values(OverlapCase{"InOrder", false}, OverlapCase{"NewestFirst", true}),
                         [](const auto& info) { return info.param.name; });

// The first refresh is overtaken before anything of it has arrived. Its reports, its Scenes and
// its exception then come in one by one, and each has to be dropped on its own path.
TEST_F(Refresh, AnOvertakenRefreshChangesNothing)
{
    finderEnumerator->failure = finderReadFailure();
    // Holds the rebinding, so the Scenes wait for answer. Without this the workspace tab would be
    // loaded during the start, before the second refresh could overtake the first.
    coordinator->holdsRebinding = true;
    startRefresh();
    // The false makes this refresh a silent one: it does not raise isRefreshing, but as the newest
    // it is the one that lowers it.
    startRefresh(false);
    ASSERT_EQ(coordinator->calls.size(), 2u);

    report(0, OverviewCategory::finder, true);
    report(0, OverviewCategory::application, true);
    coordinator->answer(0);  // the first one's Scenes
    settle();
    finish(0, std::make_exception_ptr(std::runtime_error("catalog gone")));

    EXPECT_TRUE(store->sourceIssues.value().empty()) << "neither its reports nor its failure";
    EXPECT_TRUE(store->loadedCategories.value().empty()) << "nor its Scenes";
    // All three tabs are still awaited on behalf of the second refresh, the workspace tab included
    // because its rebinding has not been answered.
    EXPECT_EQ(store->loadingCategories.value(), allCategories);
    EXPECT_TRUE(store->isRefreshing.value()) << "the newest refresh decides, at its end";

    report(1, OverviewCategory::finder, true);
    report(1, OverviewCategory::application, true);
    coordinator->answer(1);
    finish(1);
    EXPECT_TRUE(showsFinderReadIssue());
    EXPECT_EQ(store->loadedCategories.value(), allCategories);
    EXPECT_FALSE(store->isRefreshing.value()) << "a silent refresh clears what a visible one set";
}

// The silent refresh is the newest and ends first, which lowers the flag. The older visible one
// ends afterwards and must neither raise it nor leave the active count above zero.
TEST_F(Refresh, ASupersededVisibleRefreshNeverSetsTheFlagBack)
{
    startRefresh(true);
    startRefresh(false);
    completeCatalog(1);
    EXPECT_FALSE(store->isRefreshing.value());
    completeCatalog(0);
    EXPECT_FALSE(store->isRefreshing.value());
    EXPECT_EQ(store->activeRefreshCount(), 0);
}

// The counter is unsigned and runs over from its maximum to 0. Whether a refresh is the newest
// must therefore be decided by equality: here the older one has the larger number, so a
// greater-than test would choose it.
TEST_F(Refresh, TheGenerationWrapsAndStillDecides)
{
    // Two below the wrap in steps: the first refresh takes the maximum, the second takes 0.
    store->resetRefreshGeneration(std::numeric_limits<std::uint64_t>::max() - 1);
    startRefresh();
    EXPECT_EQ(store->refreshGeneration(), std::numeric_limits<std::uint64_t>::max());
    startRefresh();
    EXPECT_EQ(store->refreshGeneration(), 0u);

    report(0, OverviewCategory::finder, true, catalogError(QStringLiteral("old")));
    report(1, OverviewCategory::finder, true, catalogError(QStringLiteral("new")));
    EXPECT_EQ(catalogIssueDescriptions(), std::vector<QString>{QStringLiteral("new")});
    finish(0);
    finish(1);
    EXPECT_EQ(store->activeRefreshCount(), 0);
}

// An exception from the catalog must not leave a tab loading for good. The application tab had a
// partial report and the file-manager tab none, yet both count as loaded once the refresh has
// failed.
TEST_F(Refresh, AThrowingCatalogRefreshLeavesOneIssueAndBothTabsLoaded)
{
    startRefresh();
    report(0, OverviewCategory::application, false);
    finish(0, std::make_exception_ptr(WorkspaceLifecycleError::unavailable(QStringLiteral("no catalog"))));
    EXPECT_EQ(catalogIssueDescriptions().size(), 1u);
    EXPECT_EQ(store->loadedCategories.value(), allCategories);
    EXPECT_TRUE(store->loadingCategories.value().empty());

    startRefresh();
    EXPECT_TRUE(catalogIssueDescriptions().empty()) << "a new refresh starts without the old catalog issue";
    // Index 1, since the refresher's calls are counted over the whole test. A plain runtime_error
    // is treated as the lifecycle error was: one issue, and the count back at zero.
    finish(1, std::make_exception_ptr(std::runtime_error("again")));
    EXPECT_EQ(catalogIssueDescriptions().size(), 1u);
    EXPECT_EQ(store->activeRefreshCount(), 0);
}

// A choice of processes and whether it makes the store read the file manager.
struct ProcessesCase {
    std::string name;
    // No value asks for everything; an empty list asks for no process at all. The two must not be
    // confused, as the first reads the file manager and the second does not.
    std::optional<std::vector<QString>> bundleIdentifiers;
    bool readsFinder;
};

void PrintTo(const ProcessesCase& processes, std::ostream* os)
{
    *os << processes.name;
}

class RefreshOfProcesses : public RefreshFixture, public ::testing::WithParamInterface<ProcessesCase> {};

// The read of the file manager is separate from the catalog's refresh, and the choice of processes
// decides whether it is made. The catalog is called once in either case and receives the choice
// unchanged.
TEST_P(RefreshOfProcesses, ReadsTheFileManagerOnlyWhenItIsAmongThem)
{
    // Keeps a read open once begun, so the store of the file manager can be seen refreshing before
    // the test lets it go on.
    finderEnumerator->holds = true;
    std::optional<LiveProcessIdentitySet> processes;
    if (GetParam().bundleIdentifiers) {
        processes.emplace();
        // Gives each bundle a process identifier of its own: with both applications listed,
        // com.apple.mail gets 400 and com.apple.finder 401.
        int pid = 400;
        for (const QString& bundle : *GetParam().bundleIdentifiers)
            processes->insert(processOf(bundle, pid++));
    }
    startRefresh(false, processes);
    ASSERT_EQ(refresher->calls.size(), 1u);
    EXPECT_EQ(refresher->calls[0]->processes, processes);
    EXPECT_EQ(finderEnumerator->reads.size(), GetParam().readsFinder ? 1u : 0u);
    EXPECT_EQ(finderStore->isRefreshing.value(), GetParam().readsFinder);

    // Nothing is opened when no read was made. Where there was one it must end before the report,
    // because the file-manager cards wait for it.
    for (const auto& read : finderEnumerator->reads)
        read->open();
    report(0, OverviewCategory::finder, true);
    EXPECT_FALSE(store->loadingCategories.value().contains(OverviewCategory::finder))
        << "the file-manager tab still leaves the loading state through its report";
    report(0, OverviewCategory::application, true);
    finish(0);
    EXPECT_EQ(store->activeRefreshCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Sets, RefreshOfProcesses,
    ::testing::Values(ProcessesCase{"Everything", std::nullopt, true},
                      ProcessesCase{"WithoutTheFileManager", std::vector<QString>{"com.apple.mail"}, false},
                      ProcessesCase{"NoProcess", std::vector<QString>{}, false},
                      ProcessesCase{"WithTheFileManager",
                                    std::vector<QString>{"com.apple.mail", "com.apple.finder"}, true}),
    [](const auto& info) { return info.param.name; });

// The catalog's report alone is not enough for the file-manager tab: its cards also need the file
// manager's own read, even one that this refresh did not begin.
TEST_F(Refresh, FileManagerCardsWaitForTheFileManagerReadAlreadyUnderWay)
{
    finderEnumerator->failure = finderReadFailure();
    finderEnumerator->holds = true;
    // Begun directly on the file manager's store, before the refresh, so the refresh meets a read
    // that belongs to someone else.
    const auto earlierRead = start(finderStore->refresh());
    ASSERT_EQ(finderEnumerator->reads.size(), 1u);

    startRefresh();
    EXPECT_EQ(finderEnumerator->reads.size(), 1u) << "the store's refresh skips while its own read runs";
    report(0, OverviewCategory::finder, true);
    EXPECT_FALSE(showsFinderReadIssue()) << "not built from a read still under way";
    EXPECT_TRUE(store->loadingCategories.value().contains(OverviewCategory::finder));

    // No further report follows. Ending the read is enough to build the tab from the report that
    // has been waiting.
    finderEnumerator->reads[0]->open();
    settle();
    EXPECT_TRUE(earlierRead.isFinished());
    EXPECT_TRUE(showsFinderReadIssue());
    EXPECT_FALSE(store->loadingCategories.value().contains(OverviewCategory::finder));
    report(0, OverviewCategory::application, true);
    finish(0);
}

// Losing access ends the validity of a running refresh without stopping it. The store moves to the
// next generation, so what arrives later is treated like the results of an overtaken refresh.
TEST_F(Refresh, LosingTrustMidwayDropsItsResults)
{
    startRefresh();
    // The message and the on-screen identities are set so that the loss has something to clear;
    // empty values would pass the checks below without proving it.
    store->showMessage(L10n::readyText(QStringLiteral("applied")), OverviewStore::Message::Style::success);
    store->onScreenIdentities.set({{300, 71}});
    const auto generation = store->refreshGeneration();

    trust->trusted = false;
    // The store compares its state with the changed answer in this call, and the effects below are
    // in place when it returns.
    store->updateAccessibilityAuthorization();
    EXPECT_EQ(store->refreshGeneration(), generation + 1);
    EXPECT_FALSE(store->isRefreshing.value());
    EXPECT_FALSE(store->message.value());
    EXPECT_TRUE(store->onScreenIdentities.value().empty());
    EXPECT_EQ(monitor->detachments, 1);

    report(0, OverviewCategory::finder, true, catalogError(QStringLiteral("late")));
    report(0, OverviewCategory::application, true);
    finish(0);
    EXPECT_TRUE(store->sourceIssues.value().empty());
    EXPECT_EQ(store->loadedCategories.value(), std::set<OverviewCategory>{OverviewCategory::workspace})
        << "only what arrived before the loss";
    EXPECT_EQ(store->loadingCategories.value(),
              (std::set<OverviewCategory>{OverviewCategory::finder, OverviewCategory::application}))
        << "left as it was";
    // The outdated refresh still gives up its place in the count. If it did not,
    // waitForRefreshCompletion would hold its callers back for good.
    EXPECT_EQ(store->activeRefreshCount(), 0);
}

// With no coordinator there is no rebinding to wait for, and with no readable document there are
// no cards. The tab still has to leave the loading state, with the reason as its issue.
TEST_F(Refresh, WithoutCoordinatorAndScenesTheSceneTabLoadsWithItsIssue)
{
    services.workspaceCoordinator = nullptr;
    NSErrorSnapshot failure = catalogError(QStringLiteral("repository unreadable"));
    const WorkspaceCatalogReadFailure words{WorkspaceCatalogReadFailure::Cause::newerVersion, QStringLiteral("/tmp")};
    services.workspaceSource = OverviewWorkspaceDocumentSource::unavailable(failure, words);
    makeStore();
    startRefresh();
    EXPECT_TRUE(store->loadedCategories.value().contains(OverviewCategory::workspace));
    ASSERT_EQ(store->sourceIssues.value().size(), 1u);
    EXPECT_EQ(store->sourceIssues.value()[0], OverviewSourceIssue::workspace(failure, words)) << "with its words";
    EXPECT_FALSE(store->message.value()) << "no rebinding, so no rebinding message";
    // Ends the refresh that the test started, so that no refresh is left suspended when the
    // fixture is taken down.
    completeCatalog(0);
}

// The rebinding comes before the Scenes are loaded, and its failure must not cut off what follows:
// the message and the card both have to be there.
TEST_F(Refresh, AFailedRebindingIsShownAndTheScenesStillLoad)
{
    const auto error = WorkspaceLifecycleError::unavailable(QStringLiteral("display gone"));
    coordinator->rebindFailure = std::make_exception_ptr(error);
    WorkspaceCatalogDocument document;
    WorkspaceDefinition scene;
    scene.workspaceID = uuidOf(5);
    scene.name = QStringLiteral("Writing");
    document.workspaces = {scene};
    services.workspaceSource = OverviewWorkspaceDocumentSource::document(document);
    makeStore();

    startRefresh();
    ASSERT_TRUE(store->message.value());
    EXPECT_EQ(store->message.value()->style, OverviewStore::Message::Style::error);
    // The message keeps the key and its arguments apart and is put into words when shown. The
    // error's text is therefore checked as an argument, not inside a finished sentence.
    EXPECT_EQ(store->message.value()->content.key, QStringLiteral("Scene 位置未更新：%1$@"));
    EXPECT_EQ(store->message.value()->content.arguments, QStringList{errorDetailText(error)});
    ASSERT_EQ(store->allWorkspaceCards.value().size(), 1u);
    EXPECT_EQ(store->allWorkspaceCards.value()[0].name, QStringLiteral("Writing"));
    completeCatalog(0);
}

// Scene 1 has a status, Scenes 2 and 3 have none. An absent entry is read as closed, and the open
// editor is told separately from the status, giving true, false, true for the three cards.
TEST_F(Refresh, ACardShowsTheCoordinatorsStatusOrClosedWithoutOne)
{
    WorkspaceCatalogDocument document;
    for (int id : {1, 2, 3}) {
        WorkspaceDefinition scene;
        scene.workspaceID = uuidOf(id);
        scene.name = QStringLiteral("Scene %1").arg(id);
        document.workspaces.push_back(scene);
    }
    coordinator->statusMap = {{uuidOf(1), WorkspaceRuntimeStatus::opening()}};
    // Two editors open at once: both their cards say so.
    coordinator->openEditors = {uuidOf(1), uuidOf(3)};
    services.workspaceSource = OverviewWorkspaceDocumentSource::document(document);
    makeStore();
    startRefresh();
    const auto& cards = store->allWorkspaceCards.value();
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_EQ(cards[0].runtimeStatus, WorkspaceRuntimeStatus::opening());
    EXPECT_EQ(cards[1].runtimeStatus, WorkspaceRuntimeStatus::closed());
    EXPECT_EQ((std::vector<bool>{cards[0].editorOpen, cards[1].editorOpen, cards[2].editorOpen}),
              (std::vector<bool>{true, false, true}));
    completeCatalog(0);
}

// The active count is zero from the start, so the wait must not suspend: no later end of a refresh
// would come to resume it.
TEST_F(Refresh, WaitingWithoutARefreshReturnsAtOnce)
{
    std::vector<int> order;
    const auto waiter = start(waitAndNote(store, order, 1));
    EXPECT_TRUE(waiter.isFinished());
    EXPECT_EQ(order, std::vector<int>{1});
}

// A change made by the app can affect any source, so the refresh carries no choice of processes
// and shows itself as running.
TEST_F(Refresh, ARefreshAfterAChangeIsVisibleAndReadsEverything)
{
    start(store->refreshAfterChange());
    ASSERT_EQ(refresher->calls.size(), 1u);
    EXPECT_FALSE(refresher->calls[0]->processes);
    EXPECT_TRUE(store->isRefreshing.value());
    completeCatalog(0);
}

// Each notification redraws every card of the drawer: a refresh that finds what is shown
// tells the views only that its tabs load and then are loaded again.
TEST_F(Refresh, ARefreshThatFindsWhatIsShownNotifiesOnlyTheLoadingTabs)
{
    // Fills every tab first. The observers are attached after it has ended, so what they count
    // comes from the second refresh alone.
    const auto first = startRefresh();
    completeCatalog(0);
    ASSERT_TRUE(first.isFinished());
    std::vector<std::set<OverviewCategory>> loading;
    int loaded = 0;
    int issues = 0;
    const auto loadingToken = store->loadingCategories.observe([&](const auto& value) { loading.push_back(value); });
    const auto loadedToken = store->loadedCategories.observe([&](const auto&) { ++loaded; });
    const auto issuesToken = store->sourceIssues.observe([&](const auto&) { ++issues; });

    const auto second = startRefresh();
    completeCatalog(1);

    ASSERT_TRUE(second.isFinished());
    ASSERT_FALSE(loading.empty());
    // The set goes from three tabs to two, one and none: four notifications. The loaded set stays
    // full meanwhile, as a tab can be loaded and loading again at once.
    EXPECT_EQ(loading.front(), allCategories);
    EXPECT_EQ(loading.size(), 4u) << "once at the start, then once as each tab arrives";
    EXPECT_TRUE(loading.back().empty());
    EXPECT_EQ(loaded, 0) << "the tabs were loaded already";
    EXPECT_EQ(issues, 0) << "there were none to clear";
}

} // namespace
} // namespace sorvan::test
