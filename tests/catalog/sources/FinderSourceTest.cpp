/*
 * Checks how FinderLiveWindowSource joins the file manager's window list with the window server's
 * list into one read. A test fills the fakes first; a read then builds a source over them and runs
 * it to its end on a virtual loop. The enumeration says which windows exist, the window list and
 * the resolved process id confirm their numbers and owner, and the visibility reader and simulated
 * workspace add hidden state and launch date. Results are compared as text from describe and field
 * by field, with two parameter tables for whole reads and for capability bits.
 */
#include "SourceTestSupport.h"

#include "catalog/sources/FinderLiveWindowSource.h"
#include "foundation/LogCapture.h"
#include "foundation/LogCategories.h"
#include "foundation/VirtualLoop.h"
#include "platform/sim/testing/SimDesktopHarness.h"

#include <map>

namespace sorvan::test {
namespace {

using State = FinderCGWindowMappingState;

// Stands for a metadata field that could not be read. The title and minimised-state test compares
// a reported reason with this object's localizedMessage, so both sides have to use the same
// failure.
const FinderEnumerationFailure unreadable(FinderEnumerationStage::readWindowMinimized, 11,
                                          FinderEnumerationFailureCause::invalidResponse(QStringLiteral("boolean"),
                                                                                         QStringLiteral("text")));

// A browser window as the file manager lists it: named after its id, resizable, not minimised.
FinderWindowSnapshot browserWindow(std::int64_t id)
{
    // Designated initialisers have to follow the member order of FinderWindowSnapshot.
    // cgWindowMapping stays empty, so a mapping seen in a result was made during the read and does
    // not come from this fixture.
    return FinderWindowSnapshot{
        .sourceWindowID = id,
        .name = FinderMetadataState<QString>::available(QStringLiteral("窗口 %1").arg(id)),
        .location = FinderMetadataState<FinderWindowLocation>::available(
            {QStringLiteral("file:///Users/a/"), QStringLiteral("a")}),
        .tagColor = FinderMetadataState<std::optional<FinderTagColor>>::available(std::nullopt),
        .cgWindowMapping = {},
        .virtualLocation = std::nullopt,
        .minimized = FinderMetadataState<bool>::available(false),
        .maximized = std::nullopt,
        .resizable = FinderMetadataState<bool>::available(true),
    };
}

// The file-manager source over fakes of its enumeration, the window server's list and the
// process resolution, with the simulated desktop's running applications for launch dates.
class FinderSource : public sim::SimDesktopTest {
protected:
    // The base fixture is set up before sim() is used to launch the file manager. The resolver
    // then answers with that launch's process id, which lets windows listed under finder.pid pass
    // as the file manager's own. A test that needs another answer overwrites the result
    // afterwards.
    void SetUp() override
    {
        SimDesktopTest::SetUp();
        finder = sim().launchApp(QStringLiteral("com.apple.finder"));
        resolver->result = FinderProcessResolutionResult::available(finder.pid);
    }

    // Builds a new source over the shared fakes, so whatever a test changed in them before a read
    // counts in that read. The reader captures this, so a source must not outlive the fixture.
    FinderLiveWindowSource source()
    {
        auto reader = [this](const WindowServerWindow& window) {
            // Looked up when the reader is called, not when the source is built. A window without
            // an entry counts as on screen and not hidden.
            const auto special = visibility.find(window.cgWindowID);
            return special != visibility.end()
                ? special->second
                : FinderWindowVisibility{WindowBooleanState::value(true), WindowBooleanState::value(false)};
        };
        return FinderLiveWindowSource(
            {enumerator, inventory, resolver, reader, FinderCGWindowMapper(), sim().system().workspace, clock});
    }

    // Every given id enumerated, and listed by the window server as the file manager's.
    void show(const std::vector<std::int64_t>& ids)
    {
        // Both lists get the same ids in the same order. The enumerator's list is appended to
        // while the inventory is replaced, so after a second call in one test the first ids would
        // be enumerated but no longer listed. Ids have to fit 32 bits, because the cast cuts them
        // to that width.
        std::vector<WindowServerWindow> listed;
        for (const std::int64_t id : ids) {
            enumerator->windows.push_back(browserWindow(id));
            listed.push_back(serverWindow(std::uint32_t(id), finder.pid));
        }
        inventory->result = WindowServerInventoryResult::available({listed});
    }

    // The temporary source lives until the end of the full expression, and so until runTask has
    // driven the task to its end. Keep both in one expression, or keep the source in a variable
    // that outlives the task.
    LiveWindowSourceResult read() { return loop.runTask(source().loadObservations()); }

    // The one observation of a read of the window with this id.
    LiveWindow windowRead(const FinderWindowSnapshot& snapshot)
    {
        // Assigned, not appended, so a test can call this several times and still get one window
        // per read.
        enumerator->windows = {snapshot};
        inventory->result = WindowServerInventoryResult::available(
            {{serverWindow(std::uint32_t(snapshot.sourceWindowID), finder.pid)}});
        const LiveWindowSourceResult result = read();
        const auto* enumeration = std::get_if<LiveWindowSourceResult::Enumeration>(&result.cases());
        // Throws because googletest's fatal assertions need a function that returns void. The
        // exception is reported as a test failure, with the described result in its text.
        if (!enumeration || enumeration->snapshot.observations.size() != 1)
            throw std::runtime_error("not one window: " + describe(result));
        return enumeration->snapshot.observations.front().window;
    }

    VirtualLoop loop;
    // Stands still at 60 unless moved, which is why the first test can expect exactly at(60) as
    // the time of observation.
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>(at(60));
    std::shared_ptr<FakeEnumerator> enumerator = std::make_shared<FakeEnumerator>();
    std::shared_ptr<FakeInventory> inventory = std::make_shared<FakeInventory>();
    std::shared_ptr<FakeProcessResolver> resolver = std::make_shared<FakeProcessResolver>();
    // Exceptions to the reader's default answer, keyed by window server number.
    std::map<std::uint32_t, FinderWindowVisibility> visibility;
    // Filled by SetUp; its pid and launchDate are the source of the expected identities, so no
    // test has to assume a fixed process id.
    sim::SimProcess finder;
};

// The ids 31, 12 and 20 are in no numeric order, so a source that sorted its windows would fail
// the text comparison.
TEST_F(FinderSource, ReportsTheWindowsInTheFileManagersOrderUnderTheirFileManagerIdentity)
{
    show({31, 12, 20});

    const LiveWindowSourceResult result = read();

    // In finder31=31 the file manager's id is paired with the window server's number; then come
    // the desktop membership and the capability bits. The leading unknown is the completeness,
    // which stays so even though all three windows were joined.
    EXPECT_EQ(describe(result),
              "unknown [finder31=31 current 0x1f, finder12=12 current 0x1f, finder20=20 current 0x1f]");
    const WindowEnumerationSnapshot& snapshot = std::get<LiveWindowSourceResult::Enumeration>(result.cases()).snapshot;
    // The launch date is that of the simulated launch, so comparing whole identities also checks
    // that the source found the process in the workspace.
    const LiveProcessIdentity process{QStringLiteral("com.apple.finder"), finder.pid, finder.launchDate};
    EXPECT_EQ(snapshot.coverage,
              (WindowEnumerationCoverage{
                  WindowEnumerationCompleteness::unknown, {process}, {}, text("Finder 枚举覆盖全部桌面的能力待确认")}));
    EXPECT_TRUE(snapshot.failures.empty());
    EXPECT_EQ(snapshot.observedAt, at(60));
    const LiveWindowObservation& first = snapshot.observations.front();
    EXPECT_EQ(first.sourceIdentity, LiveWindowSourceIdentity::finder(finder.pid, 31, 31, finder.launchDate));
    const LiveWindow& window = first.window;
    EXPECT_EQ(window.kind, LiveWindowKind::finder);
    EXPECT_EQ(window.process, process);
    EXPECT_EQ(window.applicationName, QStringLiteral("Finder"));
    EXPECT_EQ(window.title, QStringLiteral("窗口 31"));
    EXPECT_EQ(window.bounds, (WorkspaceRect{{100, 200}, {300, 400}}));
    EXPECT_EQ(window.desktopMembership, LiveWindowDesktopMembership::verifiedCurrent());
    EXPECT_EQ(window.accessibilityIdentity, std::nullopt);
    EXPECT_EQ(window.windowServerIdentity, (WindowServerWindowIdentity{finder.pid, 31, finder.launchDate}));
    EXPECT_EQ(window.minimizedState, WindowBooleanState::value(false));
    EXPECT_EQ(window.hiddenState, WindowBooleanState::value(false));
    EXPECT_EQ(window.onScreenState, WindowBooleanState::value(true));
    EXPECT_TRUE(window.listingEligibility.isEligible());
    // One window list serves all three windows of the read.
    EXPECT_EQ(inventory->loads, 1);
}

// The read is all or nothing about identity: one window that is not joined, or joined to a
// window without bounds, fails it, and the failure names every such window.
struct FinderReadCase {
    // The name is what googletest prints for the case, through PrintTo below.
    const char* name;
    std::vector<std::int64_t> enumerated;
    // The window server's list as (number, owned by the file manager, with bounds); none: unavailable.
    std::optional<std::vector<std::tuple<std::uint32_t, bool, bool>>> listed;
    // When false, the resolver reports that the process was not found. The mapping state is then
    // inventoryUnavailable, even if a window list is present.
    bool processFound;
    // When true, the enumeration itself fails, whatever ids are given above.
    bool enumerationFails;
    const char* expected;
};

// Googletest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type; without it a failing case would be printed as raw bytes.
void PrintTo(const FinderReadCase& c, std::ostream* os)
{
    *os << c.name;
}

// WithParamInterface is used rather than TestWithParam because FinderSource already brings in the
// googletest base class, and a second one would make the fixture ambiguous.
class FinderSourceRead : public FinderSource, public ::testing::WithParamInterface<FinderReadCase> {};

TEST_P(FinderSourceRead, FailsWholeWhenOneWindowIsNotVerified)
{
    const FinderReadCase& c = GetParam();
    for (const std::int64_t id : c.enumerated)
        enumerator->windows.push_back(browserWindow(id));
    // The windows are already in the fake at this point, so a failing case also shows that they do
    // not leak into the result.
    if (c.enumerationFails)
        enumerator->failure = FinderEnumerationFailure(
            FinderEnumerationStage::enumerateBrowserWindows, std::nullopt,
            FinderEnumerationFailureCause::invalidResponse(QStringLiteral("list"), QStringLiteral("text")));
    if (c.listed) {
        std::vector<WindowServerWindow> windows;
        // The table holds a flag instead of a process id because finder.pid is known only after
        // SetUp. A window not owned gets finder.pid + 1: its number matches but its owner does
        // not, so window 12 is expected as ownerPIDMismatch and not as notFound.
        for (const auto& [number, own, bounds] : *c.listed)
            windows.push_back(
                serverWindow(number, own ? finder.pid : finder.pid + 1, true, QStringLiteral("w"), bounds));
        inventory->result = WindowServerInventoryResult::available({windows});
    } else {
        // Without a list no window can be joined, so the expected failure names all the enumerated
        // ones; with none enumerated there is nothing to verify and the read succeeds.
        inventory->result =
            WindowServerInventoryResult::unavailable(WindowServerInventoryFailure::WindowListReturnedNil{});
    }
    if (!c.processFound)
        resolver->result = FinderProcessResolutionResult::unavailable(
            WindowServerInventoryFailure::FinderProcessNotFound{QStringLiteral("com.apple.finder")});

    // Has to exist before the read, or the lines logged during it would be missed.
    const LogCapture log;
    const LiveWindowSourceResult result = read();

    EXPECT_EQ(describe(result), c.expected);
    // Unverified windows: words for a person, each window's mapping state in the log.
    if (const auto* failed = std::get_if<LiveWindowSourceResult::Failed>(&result.cases());
        failed && std::holds_alternative<LiveWindowSourceFailure::FinderIdentityUnverified>(failed->failure.cases())) {
        // The message must carry neither internal state names nor a window number; "12" stands in
        // the list because window 12 is among those that fail in three of the cases.
        const QString shown = failed->failure.message();
        for (const QString& trace : {QStringLiteral("PID"), QStringLiteral("cgWindowID"), QStringLiteral("notFound"),
                                     QStringLiteral("inventoryUnavailable"), QStringLiteral("12")})
            EXPECT_FALSE(shown.contains(trace)) << trace.toStdString() << " in " << shown.toStdString();
        const auto& unverified = std::get<LiveWindowSourceFailure::FinderIdentityUnverified>(failed->failure.cases());
        // One log line is expected per unverified window: three for the case with no window list,
        // one where just window 12 fails. The count is cast because QStringList sizes are signed
        // and the failure count is not.
        EXPECT_EQ(log.texts(lcFinderEnumeration()).filter(QStringLiteral("finder identity unverified window=")).size(),
                  static_cast<qsizetype>(unverified.failures.size()))
            << log.texts(lcFinderEnumeration()).join(u'\n').toStdString();
    }
    // The enumeration comes first, so its failure ends the read before the available window list
    // is loaded. The failure has to arrive whole, not just as the text compared above.
    if (c.enumerationFails) {
        EXPECT_EQ(inventory->loads, 0) << "nothing else is read";
        EXPECT_EQ(result,
                  LiveWindowSourceResult::failed(LiveWindowSourceFailure::FinderEnumeration{*enumerator->failure}));
    }
}

// Each tuple is number, owned, with bounds. In the case of five windows all are joined, but 12 and
// 14 lack bounds, and both are named rather than the first alone. The case without windows also
// lacks a process and a list, and still gives an empty read instead of a failure.
INSTANTIATE_TEST_SUITE_P(
    Reads, FinderSourceRead,
    ::testing::Values(FinderReadCase{"one window not listed",
                                     {11, 12},
                                     std::vector{std::tuple{11u, true, true}},
                                     true,
                                     false,
                                     "failed: finderIdentityUnverified[12 notFound]"},
                      FinderReadCase{"one window of another process",
                                     {11, 12},
                                     std::vector{std::tuple{11u, true, true}, std::tuple{12u, false, true}},
                                     true,
                                     false,
                                     "failed: finderIdentityUnverified[12 ownerPIDMismatch]"},
                      FinderReadCase{
                          "three windows and no window list",
                          {11, 12, 13},
                          std::nullopt,
                          true,
                          false,
                          "failed: finderIdentityUnverified[11 inventoryUnavailable, 12 inventoryUnavailable, "
                          "13 inventoryUnavailable]"},
                      FinderReadCase{"no file-manager process",
                                     {11},
                                     std::vector{std::tuple{11u, true, true}},
                                     false,
                                     false,
                                     "failed: finderIdentityUnverified[11 inventoryUnavailable]"},
                      FinderReadCase{"two of five without bounds",
                                     {11, 12, 13, 14, 15},
                                     std::vector{std::tuple{11u, true, true}, std::tuple{12u, true, false},
                                                 std::tuple{13u, true, true}, std::tuple{14u, true, false},
                                                 std::tuple{15u, true, true}},
                                     true,
                                     false,
                                     "failed: finderWindowBoundsUnavailable[12, 14]"},
                      FinderReadCase{"no window and no window list", {}, std::nullopt, false, false, "unknown []"},
                      FinderReadCase{"the enumeration fails",
                                     {11},
                                     std::vector{std::tuple{11u, true, true}},
                                     true,
                                     true,
                                     "failed: 读取 Finder 浏览窗口失败：Finder 返回了无法识别的结果。请稍后刷新；若仍失败，请重新启动 Finder。"}),
    CaseName());

// What may be done with a window: raise, close and the file manager's bit always, move and
// resize for a resizable window, nothing for one that is not listed.
struct FinderCapabilityCase {
    const char* name;
    // Holds three different situations: empty when the property was not read, unavailable when
    // reading it failed, and available with its value. Just available(true) gives move and resize.
    std::optional<FinderMetadataState<bool>> resizable;
    bool hidden;
    // 0x1F has five bits set and 0x13 three. The difference, 0x0C, is the two bits for move and
    // resize; the remaining 0x13 covers raise, close and the file manager's own bit.
    std::uint16_t expected;
};

void PrintTo(const FinderCapabilityCase& c, std::ostream* os)
{
    *os << c.name;
}

class FinderSourceCapabilities : public FinderSource, public ::testing::WithParamInterface<FinderCapabilityCase> {};

// The override has to be in place before windowRead, which performs the read. Its key, 11, is the
// id of the snapshot, since windowRead lists the window under the same number.
TEST_P(FinderSourceCapabilities, FollowResizabilityAndListing)
{
    const FinderCapabilityCase& c = GetParam();
    FinderWindowSnapshot snapshot = browserWindow(11);
    snapshot.resizable = c.resizable;
    if (c.hidden)
        visibility.emplace(11u,
                           FinderWindowVisibility{WindowBooleanState::value(true), WindowBooleanState::value(true)});
    EXPECT_EQ(windowRead(snapshot).capabilities.rawValue(), c.expected);
}

// A resizability that is missing or unreadable gives the same 0x13 as a plain false, so doubt
// takes move and resize away. The hidden case keeps its on-screen value true and is resizable, so
// hiding alone brings the bits to 0x00.
INSTANTIATE_TEST_SUITE_P(
    Windows, FinderSourceCapabilities,
    ::testing::Values(FinderCapabilityCase{"resizable", FinderMetadataState<bool>::available(true), false, 0x1F},
                      FinderCapabilityCase{"not resizable", FinderMetadataState<bool>::available(false), false, 0x13},
                      FinderCapabilityCase{"resizability not read", std::nullopt, false, 0x13},
                      FinderCapabilityCase{"resizability unreadable",
                                           FinderMetadataState<bool>::unavailable(unreadable), false, 0x13},
                      FinderCapabilityCase{"hidden file manager", FinderMetadataState<bool>::available(true), true,
                                           0x00}),
    CaseName());

// Three reads in one test, each replacing the window of the one before. A missing title falls back
// to the application's name, while a missing minimised state stays unknown and carries a reason.
TEST_F(FinderSource, TitlesAndMinimisedStatesThatWereNotReadHaveTheirFallbacks)
{
    FinderWindowSnapshot unnamed = browserWindow(11);
    // The name was read successfully but is empty, which has to end in the same title as a name
    // that could not be read.
    unnamed.name = FinderMetadataState<QString>::available(QString());
    unnamed.minimized = std::nullopt;
    const LiveWindow first = windowRead(unnamed);
    EXPECT_EQ(first.title, QStringLiteral("Finder"));
    EXPECT_EQ(first.minimizedState, WindowBooleanState::unknown(text("Finder 未返回最小化状态")));

    FinderWindowSnapshot unreadableName = browserWindow(11);
    unreadableName.name = FinderMetadataState<QString>::unavailable(unreadable);
    unreadableName.minimized = FinderMetadataState<bool>::unavailable(unreadable);
    const LiveWindow second = windowRead(unreadableName);
    EXPECT_EQ(second.title, QStringLiteral("Finder"));
    // The reason is the failure's own message here, unlike the fixed text used above when the
    // state was not returned at all.
    EXPECT_EQ(second.minimizedState, WindowBooleanState::unknown(unreadable.localizedMessage()));

    FinderWindowSnapshot minimised = browserWindow(11);
    minimised.minimized = FinderMetadataState<bool>::available(true);
    // Added after the first two reads, so it affects the third alone: the window is minimised and
    // also reported as not on screen.
    visibility.emplace(11u, FinderWindowVisibility{WindowBooleanState::value(false), WindowBooleanState::value(false)});
    const LiveWindow third = windowRead(minimised);
    EXPECT_EQ(third.minimizedState, WindowBooleanState::value(true));
    EXPECT_TRUE(third.listingEligibility.isEligible()) << "a minimised window is listed, ordered out or not";
}

// The resolver and the window list agree on a process id for which the workspace gives no launch
// date. The window must still be reported, with the date left empty in all three identities.
TEST_F(FinderSource, AWindowWhoseProcessRecordIsGoneIsReportedWithoutALaunchDate)
{
    const std::int32_t gone = finder.pid + 50;
    resolver->result = FinderProcessResolutionResult::available(gone);
    enumerator->windows = {browserWindow(11)};
    // The empty third argument leaves the on-screen value out of the list entry. The reader would
    // still answer true for window 11, so the unknown states expected below follow from the list.
    WindowServerWindow listed = serverWindow(11, gone, std::nullopt);
    inventory->result = WindowServerInventoryResult::available({{listed}});

    const LiveWindowSourceResult result = read();

    // std::get and at(0) throw if the read failed or came back empty, which ends the test instead
    // of reading a window that is not there.
    const auto& observation = std::get<LiveWindowSourceResult::Enumeration>(result.cases()).snapshot.observations.at(0);
    EXPECT_EQ(observation.sourceIdentity, LiveWindowSourceIdentity::finder(gone, 11, 11, std::nullopt));
    EXPECT_EQ(observation.window.process,
              (LiveProcessIdentity{QStringLiteral("com.apple.finder"), gone, std::nullopt}));
    EXPECT_EQ(observation.window.windowServerIdentity, (WindowServerWindowIdentity{gone, 11, std::nullopt}));
    EXPECT_EQ(observation.window.onScreenState, WindowBooleanState::unknown(text("WindowServer 未提供可见性")));
    EXPECT_EQ(observation.window.desktopMembership,
              LiveWindowDesktopMembership::unknown(text("WindowServer 未提供当前可见状态")));
}

} // namespace
} // namespace sorvan::test
