/*
 * Checks how WindowCatalogRefreshCoordinator carries reads of the file manager and of the
 * applications into a real WindowCatalog, and what it reports on the way. A test scripts the
 * answers of the two fake sources, runs a refresh on the virtual loop, then looks at the reports,
 * the catalogued window numbers and the state kept per source. Each refresh works under a
 * generation number, and the running processes that come with the application read decide which
 * windows are dropped as ended. The last test holds one refresh at gates while a newer one
 * overtakes it.
 */
#include "SourceTestSupport.h"

#include "catalog/WindowCatalogError.h"
#include "catalog/sources/ApplicationLiveWindowSource.h"
#include "catalog/sources/WindowCatalogRefreshCoordinator.h"
#include "foundation/TaskHandle.h"
#include "foundation/VirtualLoop.h"

#include <gmock/gmock.h>

#include <QRegularExpression>

#include <algorithm>

namespace sorvan::test {
namespace {

using ::testing::UnorderedElementsAreArray;

// An identity is bundle identifier, process id and launch date together. The process ids differ
// throughout, so windows of two applications cannot be taken for one another.
const LiveProcessIdentity alpha{QStringLiteral("com.example.alpha"), 20, at(0)};
const LiveProcessIdentity beta{QStringLiteral("com.example.beta"), 30, at(0)};
const LiveProcessIdentity gamma{QStringLiteral("com.example.gamma"), 40, at(0)};
const LiveProcessIdentity finderProcess{QStringLiteral("com.apple.finder"), 90, at(0)};
// An application that quit before the refresh.
const LiveProcessIdentity omega{QStringLiteral("com.example.omega"), 70, at(0)};

// The refresh over the real catalog and fakes of the two sources.
class CatalogRefresh : public ::testing::Test {
protected:
    // Uses the application source's own static function, so the source identity has the form that
    // real reads give it. The result is dereferenced unchecked, so the window built here has to be
    // one the function accepts.
    LiveWindowObservation serverOnly(const LiveProcessIdentity& process, std::uint32_t number) const
    {
        return *ApplicationLiveWindowSource::windowServerObservation(
            serverWindow(number, process.processIdentifier), process, process.applicationBundleIdentifier, *clock);
    }

    // A read of windows known from the window server, by number.
    LiveWindowSourceResult readOf(const LiveProcessIdentity& process, const std::vector<std::uint32_t>& numbers) const
    {
        // An empty list of numbers gives a valid read without windows. Every call makes a new
        // batch id, so two reads are distinct even with equal windows.
        WindowEnumerationSnapshot read;
        for (const std::uint32_t number : numbers)
            read.observations.push_back(serverOnly(process, number));
        read.coverage = {WindowEnumerationCompleteness::partial, {process}, {}, QStringLiteral("部分")};
        read.batchID = QUuid::createUuid();
        read.observedAt = clock->now();
        return LiveWindowSourceResult::enumeration(std::move(read));
    }

    // Starts from a window server observation and replaces the source identity and kind, so the
    // catalogued window still has the number that catalogued() reads. The tests pass different
    // values for the two numbers, such as 5 and 501, so a mix-up would show.
    LiveWindowSourceResult finderReadOf(std::int64_t sourceWindowID, std::uint32_t number) const
    {
        LiveWindowObservation observation = serverOnly(finderProcess, number);
        observation.sourceIdentity = LiveWindowSourceIdentity::finder(finderProcess.processIdentifier, sourceWindowID,
                                                                      number, finderProcess.launchDate);
        observation.window.kind = LiveWindowKind::finder;
        return LiveWindowSourceResult::enumeration({{observation},
                                                    WindowEnumerationCoverage::unknownDefault(),
                                                    QUuid::createUuid(),
                                                    clock->now(),
                                                    {},
                                                    {},
                                                    {}});
    }

    // Derives the source id from the process, so a result is filed under the application that it
    // is about.
    static ApplicationLiveWindowResult resultOf(const LiveProcessIdentity& process, LiveWindowSourceResult result)
    {
        return {WindowCatalogSourceID::application(process), std::move(result)};
    }

    // Runs the refresh to its end before returning. Without an argument nothing is filtered, which
    // differs from passing an empty set.
    void refresh(std::optional<LiveProcessIdentitySet> processes = std::nullopt)
    {
        loop.runTask(coordinator.refresh(std::move(processes), recordInto(reports)));
    }

    // The window-server numbers of the catalogued windows, ascending.
    std::vector<std::uint32_t> catalogued()
    {
        std::vector<std::uint32_t> numbers;
        // The identity is dereferenced unchecked; that holds because the observations in these
        // tests are built by serverOnly. Sorting afterwards keeps the tests independent of the
        // catalog's display order.
        for (const WindowCatalogDisplayEntry& entry : loop.runTask(catalog->displayEntries()))
            numbers.push_back(entry.window.windowServerIdentity->cgWindowID);
        std::sort(numbers.begin(), numbers.end());
        return numbers;
    }

    // The reports of one category, in order.
    static QStringList reportsOf(const QStringList& all, const QString& category)
    {
        // Anchored at the start and closed by a space, so "finder" does not match a report that
        // merely contains the word later. The category goes into the pattern unescaped and has to
        // be a plain word.
        return all.filter(QRegularExpression(QStringLiteral("^") + category + QStringLiteral(" ")));
    }

    // A window of an application that has quit since: every refresh's reconciliation drops it.
    void catalogueAQuitApplication()
    {
        // Takes a generation of its own, so a refresh after this call is no longer the first. The
        // final check matters because the absence of 701 later proves nothing unless it was there
        // before.
        const std::uint64_t generation = loop.runTask(catalog->advanceGeneration());
        loop.runTask(catalog->apply(readOf(omega, {701}), WindowCatalogSourceID::application(omega), generation));
        ASSERT_EQ(catalogued(), std::vector<std::uint32_t>{701});
    }

    // Declared first because the catalog and the coordinator take its executor in their
    // initialisers, and members are initialised in order of declaration. It is also destroyed
    // after them.
    VirtualLoop loop;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>(at(60));
    std::shared_ptr<WindowCatalog> catalog = std::make_shared<WindowCatalog>(loop.executor(), clock);
    // Both fakes answer from scripted reads, one entry per call. An entry starts with the gates to
    // wait at, followed by the result; for applications the list of running processes comes last.
    std::shared_ptr<FakeFinderSource> finder = std::make_shared<FakeFinderSource>();
    std::shared_ptr<FakeApplicationSource> applications = std::make_shared<FakeApplicationSource>();
    // Has to follow the catalog and both sources, which its initialiser uses. Sharing the catalog
    // lets the tests look directly at what a refresh stored.
    WindowCatalogRefreshCoordinator coordinator{loop.executor(), catalog, finder, applications};
    QStringList reports;
};

TEST_F(CatalogRefresh, TheFirstRefreshTakesGenerationOneAndReportsEachCategory)
{
    finder->reads = {{{}, finderReadOf(5, 501)}};
    // The running processes include the file manager, whose window 501 must survive the
    // reconciliation.
    applications->reads = {{{},
                            {resultOf(alpha, readOf(alpha, {201})), resultOf(beta, readOf(beta, {301, 302}))},
                            {alpha, beta, finderProcess}}};

    refresh();

    EXPECT_EQ(loop.runTask(catalog->latestGeneration()), 1u);
    EXPECT_EQ(reportsOf(reports, QStringLiteral("finder")), QStringList{QStringLiteral("finder complete")});
    EXPECT_EQ(reportsOf(reports, QStringLiteral("application")),
              (QStringList{QStringLiteral("application partial of com.example.alpha"),
                           QStringLiteral("application partial of com.example.beta"),
                           QStringLiteral("application complete")}));
    // One report for the file manager and three for the applications; the total rules out a report
    // of some other category.
    EXPECT_EQ(reports.size(), 4);
    EXPECT_EQ(catalogued(), (std::vector<std::uint32_t>{201, 301, 302, 501}));
    const WindowCatalogTables::SourceStateMap states = loop.runTask(catalog->sourceStates());
    // Three sources for four windows: the file manager, alpha and beta. Both windows of beta
    // belong to one source.
    EXPECT_EQ(states.size(), 3u);
    EXPECT_EQ(states.at(WindowCatalogSourceID::finder()), WindowCatalogSourceState::current(1));
    EXPECT_EQ(states.at(WindowCatalogSourceID::application(beta)), WindowCatalogSourceState::current(1));
    EXPECT_EQ(applications->filters, std::vector<std::optional<LiveProcessIdentitySet>>{std::nullopt});
}

TEST_F(CatalogRefresh, ARefusedResultIsReportedWithItsApplicationAndTheOthersGoOn)
{
    // The same window twice in one read gives two observations with equal source identity, which
    // the catalog refuses as a whole. Beta stands between alpha and gamma, so the test also sees
    // that the results after a refusal are still applied.
    const LiveWindowSourceResult listedTwice =
        LiveWindowSourceResult::snapshot({serverOnly(beta, 301), serverOnly(beta, 301)});
    finder->reads = {{{}, finderReadOf(5, 501)}};
    applications->reads = {
        {{},
         {resultOf(alpha, readOf(alpha, {201})), resultOf(beta, listedTwice), resultOf(gamma, readOf(gamma, {401}))},
         {alpha, beta, gamma, finderProcess}}};

    refresh();

    // The expected text is taken from the error itself, so a change of its wording does not break
    // this test.
    const NSErrorSnapshot refusal(
        WindowCatalogError::duplicateSourceIdentity(LiveWindowSourceIdentity::windowServer(beta, 301)));
    EXPECT_EQ(reportsOf(reports, QStringLiteral("application")),
              (QStringList{QStringLiteral("application partial of com.example.alpha"),
                           QStringLiteral("application partial of com.example.beta refused: ") + refusal.description,
                           QStringLiteral("application partial of com.example.gamma"),
                           QStringLiteral("application complete")}));
    EXPECT_EQ(reportsOf(reports, QStringLiteral("finder")), QStringList{QStringLiteral("finder complete")});
    EXPECT_EQ(catalogued(), (std::vector<std::uint32_t>{201, 401, 501}));
    EXPECT_FALSE(loop.runTask(catalog->sourceStates()).contains(WindowCatalogSourceID::application(beta)))
        << "a refused read leaves the source as it was";
}

// A failed read is still a result that the catalog accepts, unlike the refused one above. The
// reports therefore carry no error, and the failure is found in the source's state, stale as of
// generation 1.
TEST_F(CatalogRefresh, AFailedReadIsNoErrorOfTheRefresh)
{
    const LiveWindowSourceFailure finderFailure = LiveWindowSourceFailure::FinderWindowBoundsUnavailable{{3}};
    finder->reads = {{{}, LiveWindowSourceResult::failed(finderFailure)}};
    applications->reads = {{{}, {}, {}}};

    refresh();

    EXPECT_EQ(reports, (QStringList{QStringLiteral("finder complete"), QStringLiteral("application complete")}));
    EXPECT_EQ(loop.runTask(catalog->sourceStates()).at(WindowCatalogSourceID::finder()),
              WindowCatalogSourceState::stale(1, finderFailure));
}

// What a limited refresh reads: the file manager when the set names any of its instances,
// the applications of the set, and the reconciliation always.
struct FilterCase {
    const char* name;
    // Empty means no limit, while a present but empty vector means that no source is named.
    std::optional<std::vector<LiveProcessIdentity>> processes;
    bool readsFinder;
    // The set expected to reach the application source: the requested one without the file
    // manager's instances.
    std::optional<std::vector<LiveProcessIdentity>> applicationFilter;
};

void PrintTo(const FilterCase& c, std::ostream* os)
{
    *os << c.name;
}

// Keeps a missing set apart from an empty one. Merging the two would turn a refresh of nothing
// into a refresh of everything.
std::optional<LiveProcessIdentitySet> setOf(const std::optional<std::vector<LiveProcessIdentity>>& processes)
{
    if (!processes)
        return std::nullopt;
    return LiveProcessIdentitySet(processes->begin(), processes->end());
}

class CatalogRefreshFilter : public CatalogRefresh, public ::testing::WithParamInterface<FilterCase> {};

// The script offers alpha and beta in all cases, so the test compares the filter handed on and not
// which windows come back. Window 701 has to go in all of them, since omega is not among the
// running processes.
TEST_P(CatalogRefreshFilter, ReadsTheNamedSourcesAndStillDropsEndedProcesses)
{
    const FilterCase& c = GetParam();
    catalogueAQuitApplication();
    finder->reads = {{{}, finderReadOf(5, 501)}};
    applications->reads = {{{},
                            {resultOf(alpha, readOf(alpha, {201})), resultOf(beta, readOf(beta, {301}))},
                            {alpha, beta, finderProcess}}};

    refresh(setOf(c.processes));

    EXPECT_EQ(finder->calls, c.readsFinder ? 1 : 0);
    // One call is expected even when the filter is an empty set, as that read also brings the
    // running processes needed for the reconciliation.
    EXPECT_EQ(applications->filters, std::vector{setOf(c.applicationFilter)});
    // Completion is reported for the file manager even in the cases where it is not read, so a
    // caller waiting for both categories gets both.
    EXPECT_EQ(reportsOf(reports, QStringLiteral("finder")), QStringList{QStringLiteral("finder complete")});
    EXPECT_EQ(reportsOf(reports, QStringLiteral("application")).count(QStringLiteral("application complete")), 1);
    const std::vector<std::uint32_t> numbers = catalogued();
    EXPECT_FALSE(std::count(numbers.begin(), numbers.end(), 701u)) << "the quit application's window stays";
}

// The other launch has process id 91 and date 99 instead of 90 and 0, yet the file manager is
// read: the bundle identifier decides, not the whole identity. For alpha together with the file
// manager, the filter handed on is alpha alone.
INSTANTIATE_TEST_SUITE_P(
    Sets, CatalogRefreshFilter,
    ::testing::Values(
        FilterCase{"everything", std::nullopt, true, std::nullopt},
        FilterCase{"empty set", std::vector<LiveProcessIdentity>{}, false, std::vector<LiveProcessIdentity>{}},
        FilterCase{"the file manager alone", std::vector{finderProcess}, true, std::vector<LiveProcessIdentity>{}},
        FilterCase{"another launch of the file manager",
                   std::vector{LiveProcessIdentity{QStringLiteral("com.apple.finder"), 91, at(99)}}, true,
                   std::vector<LiveProcessIdentity>{}},
        FilterCase{"an application and the file manager", std::vector{alpha, finderProcess}, true, std::vector{alpha}},
        FilterCase{"an application", std::vector{beta}, false, std::vector{beta}}),
    CaseName());

// The older refresh takes the first entry of both scripts and waits at the gates; the newer one
// takes the second entries and finishes in between. The older results then arrive under generation
// 1, when generation 2 is already stored.
TEST_F(CatalogRefresh, ARefreshStartedMeanwhileWinsYetTheOlderOneReportsEverything)
{
    Gate finderHeld;
    Gate applicationsHeld;
    finder->reads = {{{finderHeld}, finderReadOf(5, 501)}, {{}, finderReadOf(6, 601)}};
    applications->reads = {{{applicationsHeld}, {resultOf(alpha, readOf(alpha, {201}))}, {alpha, finderProcess}},
                           {{},
                            {resultOf(alpha, readOf(alpha, {202})), resultOf(beta, readOf(beta, {301}))},
                            {alpha, beta, finderProcess}}};
    QStringList olderReports;
    const TaskHandle<void> older = spawn(loop.executor(), coordinator.refresh(std::nullopt, recordInto(olderReports)));
    // Lets the older refresh start and reach its gates. Without this the newer one could take the
    // first entries, and the first generation, in its place.
    loop.runUntilIdle();
    ASSERT_FALSE(older.isFinished());

    refresh();
    finderHeld.open();
    applicationsHeld.open();
    loop.runUntilIdle();

    ASSERT_TRUE(older.isFinished());
    // The two categories run independently, so their order relative to each other is left open;
    // the order within the applications is checked separately below. No report is a refusal: an
    // outdated result is passed over without an error.
    EXPECT_THAT(olderReports,
                UnorderedElementsAreArray({QStringLiteral("finder complete"),
                                           QStringLiteral("application partial of com.example.alpha"),
                                           QStringLiteral("application complete")}));
    EXPECT_EQ(reportsOf(olderReports, QStringLiteral("application")),
              (QStringList{QStringLiteral("application partial of com.example.alpha"),
                           QStringLiteral("application complete")}));
    EXPECT_EQ(reports.size(), 4);
    // Windows 201 and 501 came with the older refresh and must be absent. Its list of running
    // processes lacks beta, so applying it would have removed 301.
    EXPECT_EQ(catalogued(), (std::vector<std::uint32_t>{202, 301, 601}))
        << "nothing of the older refresh, and its reconciliation, which did not know beta, changed nothing";
    EXPECT_EQ(loop.runTask(catalog->latestGeneration()), 2u);
    EXPECT_EQ(loop.runTask(catalog->sourceStates()).at(WindowCatalogSourceID::application(alpha)),
              WindowCatalogSourceState::current(2));
}

} // namespace
} // namespace sorvan::test
