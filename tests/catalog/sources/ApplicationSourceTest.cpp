/*
 * Checks how the application window source turns accessibility reads, remembered disappearances
 * and the window server's list into one catalog result per application. The fixture puts fakes
 * behind the source, sets their answers, runs the read on a virtual loop and keeps each result the
 * callback receives. The tests follow a read from choosing and ordering the applications, through
 * waiting for each result to be taken in, to merging the window server's records. The later ones
 * cover capabilities, failed accessibility reads and windows that belong to another process
 * instance. Answers must be set on the fakes before the read starts, because the source is built
 * anew for each one.
 */
#include "SourceTestSupport.h"

#include "catalog/sources/ApplicationLiveWindowSource.h"
#include "foundation/LogCapture.h"
#include "foundation/LogCategories.h"
#include "foundation/TaskHandle.h"
#include "foundation/VirtualLoop.h"

#include <gmock/gmock.h>

#include <stdexcept>

namespace sorvan::test {
namespace {

// The process id the source is told is its own; an application with this id is not read, whatever
// its bundle identifier.
constexpr std::int32_t selfPID = 500;

// Holds the gate by reference across the suspension, so the gate has to outlive the task.
Task<void> waitFor(const Gate& gate)
{
    co_await gate.wait();
}

// Ends as soon as it is run, so a callback that returns it does not hold up the read.
Task<void> finished()
{
    co_return;
}

// The application source over fakes of window control, the running applications and the
// window server's list.
class ApplicationSource : public ::testing::Test {
protected:
    // Each call makes a new source over the same shared fakes, so nothing carries over from one
    // read to the next except what the fakes hold. The bundle identifier given here excludes
    // further instances of the application itself, even under a process id other than selfPID.
    ApplicationLiveWindowSource source()
    {
        return ApplicationLiveWindowSource(
            {access, running, inventory, selfPID, {QStringLiteral("com.sorvan.app")}, clock});
    }

    // A read whose results are collected as they are handed out.
    ApplicationLiveWindowRead read(std::optional<LiveProcessIdentitySet> processes = std::nullopt)
    {
        // Stores the result before returning its task, so `handed` keeps the order in which the
        // source gave the results out.
        ApplicationLiveWindowSourcing::ResultCallback onResult = [this](WindowCatalogSourceID id,
                                                                        LiveWindowSourceResult r) {
            handed.push_back({std::move(id), std::move(r)});
            return finished();
        };
        return loop.runTask(source().loadObservations(std::move(processes), std::move(onResult)));
    }

    // The one result of a read of `application` alone.
    LiveWindowSourceResult resultOf(const RunningApplicationSnapshot& application)
    {
        // Replaces the whole list of running applications, so applications set earlier in the test
        // are not read.
        running->applications = {application};
        const ApplicationLiveWindowRead outcome = read();
        if (outcome.results.size() != 1) {
            ADD_FAILURE() << "results: " << outcome.results.size();
            return LiveWindowSourceResult();
        }
        return outcome.results.front().result;
    }

    // Returns a reference into `result`, which must therefore outlive its use. For another kind of
    // result it records a failure and returns an empty static snapshot, so the test can go on
    // without reading a case that is not there.
    static const WindowEnumerationSnapshot& enumerationOf(const LiveWindowSourceResult& result)
    {
        static const WindowEnumerationSnapshot none;
        const auto* enumeration = std::get_if<LiveWindowSourceResult::Enumeration>(&result.cases());
        if (!enumeration) {
            ADD_FAILURE() << "not an enumeration: " << describe(result);
            return none;
        }
        return enumeration->snapshot;
    }

    // Replaces the window server's answer with a successful one; windows from an earlier call do
    // not stay.
    void list(std::vector<WindowServerWindow> windows)
    {
        inventory->result = WindowServerInventoryResult::available({std::move(windows)});
    }

    VirtualLoop loop;
    // Fixed at 60, the time the tests expect in observedAt.
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>(at(60));
    std::shared_ptr<FakeWindowAccess> access = std::make_shared<FakeWindowAccess>();
    std::shared_ptr<FakeRunningApplications> running = std::make_shared<FakeRunningApplications>();
    std::shared_ptr<FakeInventory> inventory = std::make_shared<FakeInventory>();
    // Grows with each read made through read(), and starts empty in each test because the fixture
    // is built anew.
    std::vector<ApplicationLiveWindowResult> handed;
    const RunningApplicationSnapshot alpha = runningApplication("com.example.alpha", 20);
};

// What a read chooses: ordinary applications, in order of bundle identifier and process id,
// narrowed by the filter to the exact process instances it names.
struct ChoiceCase {
    const char* name;
    // Without a value there is no filter and the ordinary applications are read; an empty list is
    // a filter that lets none through.
    std::optional<std::vector<RunningApplicationSnapshot>> filter;
    // Process ids in the order in which the applications must be read.
    std::vector<std::int32_t> read;
};

void PrintTo(const ChoiceCase& c, std::ostream* os)
{
    *os << c.name;
}

const RunningApplicationSnapshot zeta = runningApplication("com.example.zeta", 30);
const RunningApplicationSnapshot finder = runningApplication("com.apple.finder", 90);
// Shares only the process id with the running application, while the next one shares only the
// bundle identifier; together they show that either is enough to be left out.
const RunningApplicationSnapshot sorvanHelper = runningApplication("com.example.helper", selfPID);
const RunningApplicationSnapshot sorvanOtherInstance = runningApplication("com.sorvan.app", 501);
// The final false marks it as not an ordinary application, which keeps it out even when a filter
// names it.
const RunningApplicationSnapshot menuExtra = runningApplication("com.example.menu", 60, at(0), false);
// Two instances of one bundle that differ in process id and launch date, used for the order within
// a bundle and for filtering to a single instance.
const RunningApplicationSnapshot alphaLater = runningApplication("com.example.alpha", 40, at(10));
const RunningApplicationSnapshot alphaFirst = runningApplication("com.example.alpha", 20, at(5));

class ApplicationChoice : public ApplicationSource, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ApplicationChoice, ReadsOrdinaryApplicationsByBundleIdentifierThenProcess)
{
    // Listed in an order that is not the expected one, so the read has to sort. By bundle, then
    // process id, that gives 20, 40, 30: both alphas come before zeta although 30 lies between
    // their numbers.
    const std::vector<RunningApplicationSnapshot> system = {zeta,      finder,     sorvanHelper, sorvanOtherInstance,
                                                            menuExtra, alphaLater, alphaFirst};
    running->applications = system;
    std::optional<LiveProcessIdentitySet> filter;
    if (GetParam().filter) {
        // Engages the filter before anything is inserted, so an empty list becomes an empty set
        // and not the absence of a filter.
        filter.emplace();
        for (const RunningApplicationSnapshot& application : *GetParam().filter)
            filter->insert(processOf(application));
    }

    const ApplicationLiveWindowRead outcome = read(filter);

    QStringList expectedCalls;
    std::vector<ApplicationLiveWindowResult> expectedResults;
    std::unordered_set<WindowCatalogSourceID, Hash> expectedSources;
    // Builds the expected calls one application at a time: the windows are read first and the
    // disappearances right after, before the next application starts.
    for (const std::int32_t pid : GetParam().read) {
        const RunningApplicationSnapshot& application =
            *std::find_if(system.begin(), system.end(), [pid](const auto& a) { return a.processIdentifier == pid; });
        // The two-argument arg() fills %1 and %2 in one step, so a percent sign in a name is not
        // replaced again; the following call fills %3.
        expectedCalls << QStringLiteral("windows %1 %2 %3 complete")
                             .arg(application.bundleIdentifier, application.localizedName)
                             .arg(pid)
                      << QStringLiteral("disappearances %1 %2").arg(application.bundleIdentifier).arg(pid);
        const WindowCatalogSourceID id = WindowCatalogSourceID::application(processOf(application));
        expectedSources.insert(id);
        // Only the source of these entries is compared; the result is a placeholder, and its
        // content is checked through describe() below.
        expectedResults.push_back({id, LiveWindowSourceResult()});
    }
    EXPECT_EQ(access->calls, expectedCalls);
    EXPECT_EQ(outcome.sources, expectedSources);
    ASSERT_EQ(outcome.results.size(), expectedResults.size());
    ASSERT_EQ(handed.size(), expectedResults.size());
    for (std::size_t index = 0; index < expectedResults.size(); ++index) {
        EXPECT_EQ(outcome.results[index].source, expectedResults[index].source) << index;
        // What the callback received and what the read returns at its end must be the same results
        // in the same order.
        EXPECT_EQ(handed[index], outcome.results[index]) << index;
        EXPECT_EQ(describe(handed[index].result), "partial []") << index;
    }
    // Built from the whole system list and not from the filter, because a filter must not make
    // other processes look ended to whoever uses this set.
    LiveProcessIdentitySet everyRunningProcess;
    for (const RunningApplicationSnapshot& application : system)
        everyRunningProcess.insert(processOf(application));
    EXPECT_EQ(outcome.runningProcesses, everyRunningProcess) << "unfiltered, the file manager and Sorvan included";
    // The window list is loaded once per read, not once per application, and also when the filter
    // leaves nothing to read.
    EXPECT_EQ(inventory->loads, 1);
}

// The alpha launched at 99 has the process id of a running instance, 40, but that one was launched
// at 10, so the filter matches nothing. A process is chosen only when its launch date agrees as
// well.
INSTANTIATE_TEST_SUITE_P(Filters, ApplicationChoice,
                         ::testing::Values(ChoiceCase{"every application", std::nullopt, {20, 40, 30}},
                                           ChoiceCase{"one instance of two", std::vector{alphaLater}, {40}},
                                           ChoiceCase{"another launch of a running application",
                                                      std::vector{runningApplication("com.example.alpha", 40, at(99))},
                                                      {}},
                                           ChoiceCase{"empty set", std::vector<RunningApplicationSnapshot>{}, {}},
                                           ChoiceCase{"only what is never chosen",
                                                      std::vector{finder, sorvanHelper, sorvanOtherInstance, menuExtra},
                                                      {}}),
                         CaseName());

TEST_F(ApplicationSource, ReadsTheNextApplicationOnlyAfterTheLastResultWasTakenIn)
{
    const RunningApplicationSnapshot beta = runningApplication("com.example.beta", 30);
    // Beta comes first here but sorts after alpha, so alpha is the one being read when the
    // callback blocks.
    running->applications = {beta, alpha};
    // Declared before the reading task, so it is destroyed after the task that waits on it.
    Gate taken;
    ApplicationLiveWindowSourcing::ResultCallback onResult = [&](WindowCatalogSourceID, LiveWindowSourceResult) {
        return waitFor(taken);
    };
    const TaskHandle<ApplicationLiveWindowRead> reading =
        spawn(loop.executor(), source().loadObservations(std::nullopt, onResult));
    // Runs until nothing can proceed: alpha's result has been handed out and its callback is
    // waiting, so beta must not have been touched yet.
    loop.runUntilIdle();
    EXPECT_FALSE(reading.isFinished());
    EXPECT_EQ(access->calls,
              (QStringList{QStringLiteral("windows com.example.alpha alpha 20 complete"),
                           QStringLiteral("disappearances com.example.alpha 20")}));

    // The gate stays open, so beta's callback passes it without waiting and the read can finish.
    taken.open();
    loop.runUntilIdle();
    ASSERT_TRUE(reading.isFinished());
    EXPECT_EQ(reading.result().results.size(), 2u);
    // Two calls for each of the two applications, one for windows and one for disappearances.
    EXPECT_EQ(access->calls.size(), 4);
}

TEST_F(ApplicationSource, AddsTheWindowServersWindowsThatNoListedWindowOrDisappearanceAccountsFor)
{
    WorkspaceWindow exact = inspectedWindow(alpha, 1, 101);
    // Given with a negative size, so the stored rectangle must start at 650.5 - 640 = 10.5 and 500
    // - 480 = 20.
    exact.bounds = {{650.5, 500}, {-640, -480}};
    // Its number appears twice in the window server's list below, so no single record can be
    // matched to it.
    const WorkspaceWindow listedTwice = inspectedWindow(alpha, 2, 102);
    const WorkspaceWindow withoutNumber = inspectedWindow(alpha, 3, std::nullopt);
    access->answers[20].windows = {exact, listedTwice, withoutNumber};
    // Confirms window 104 as gone, which must keep the window server's record of 104 from coming
    // back as a new observation.
    access->disappearances[20] = {{{{}, 20, 9, alpha.launchDate}, 104, {}, QStringLiteral("gone")}};
    // Only 103 is added. 101 and 102 belong to listed windows, 104 is confirmed gone, 105 has no
    // bounds and 106 belongs to process 21.
    list({serverWindow(101, 20), serverWindow(102, 20), serverWindow(102, 20),
          serverWindow(103, 20, false, std::nullopt), serverWindow(104, 20),
          serverWindow(105, 20, true, QStringLiteral("无位置"), false), serverWindow(106, 21)});

    const LiveWindowSourceResult result = resultOf(alpha);

    EXPECT_EQ(describe(result),
              "partial [ax1=101 current 0x0f, ax2=102 current 0x0f, ax3 current 0x0f, "
              "ws103=103 unavailable 0x00] gone [104]");
    const WindowEnumerationSnapshot& snapshot = enumerationOf(result);
    // Three windows from the accessibility read and the one added from the window server; the
    // checks below index into them in that order.
    ASSERT_EQ(snapshot.observations.size(), 4u);
    EXPECT_EQ(snapshot.coverage,
              (WindowEnumerationCoverage{WindowEnumerationCompleteness::partial,
                                         {processOf(alpha)},
                                         {},
                                         text("AX 清单与保留引用仅证明已发现窗口，全部桌面覆盖范围待确认")}));
    EXPECT_EQ(snapshot.observedAt, at(60));
    EXPECT_TRUE(snapshot.failures.empty());

    const LiveWindow& known = snapshot.observations[0].window;
    EXPECT_EQ(known.bounds, (WorkspaceRect{{10.5, 20}, {640, 480}})) << "standardised";
    // Taken from the one record with number 101, which is why this state is known here and unknown
    // for the next window.
    EXPECT_EQ(known.onScreenState, WindowBooleanState::value(true));
    EXPECT_EQ(known.desktopMembership, LiveWindowDesktopMembership::verifiedCurrent());
    EXPECT_EQ(known.accessibilityIdentity, (AccessibilityWindowIdentity{processOf(alpha), {1}}));
    EXPECT_EQ(known.windowServerIdentity, (WindowServerWindowIdentity{20, 101, alpha.launchDate}));
    EXPECT_EQ(known.applicationName, QStringLiteral("alpha"));
    EXPECT_EQ(known.kind, LiveWindowKind::application);

    // Two records carry 102, so neither is trusted for the on-screen state or the desktop,
    // although the window keeps its number and its capabilities.
    const LiveWindow& ambiguous = snapshot.observations[1].window;
    EXPECT_EQ(ambiguous.onScreenState, WindowBooleanState::unknown(text("WindowServer 未提供该精确窗口的可见状态")));
    EXPECT_EQ(ambiguous.desktopMembership,
              LiveWindowDesktopMembership::unknown(text("未取得精确 AX／WindowServer 身份")));

    const LiveWindow& unnumbered = snapshot.observations[2].window;
    EXPECT_EQ(unnumbered.windowServerIdentity, std::nullopt);
    // Without a number the reason also names the call that failed to give one, which sets this
    // case apart from an ambiguous number.
    EXPECT_EQ(unnumbered.desktopMembership,
              LiveWindowDesktopMembership::unknown(text("未取得精确 AX／WindowServer 身份")
                                                   + QStringLiteral("；_AXUIElementGetWindow 失败")));
}

TEST_F(ApplicationSource, AWindowKnownOnlyFromTheWindowServerIsUnverifiedAndCannotBeActedOn)
{
    // Neither an on-screen state nor a name is given, so the title falls back to a text built from
    // the window number and the visibility is unknown.
    WindowServerWindow unnamed = serverWindow(7, 20, std::nullopt, std::nullopt);
    const auto observation = ApplicationLiveWindowSource::windowServerObservation(unnamed, processOf(alpha),
                                                                                  QStringLiteral("Alpha"), *clock);
    ASSERT_TRUE(observation);
    EXPECT_EQ(observation->sourceIdentity, LiveWindowSourceIdentity::windowServer(processOf(alpha), 7));
    const LiveWindow& window = observation->window;
    EXPECT_EQ(window.title, text("系统窗口 %1$@").replace(QStringLiteral("%1$@"), QStringLiteral("7")));
    EXPECT_EQ(window.applicationName, QStringLiteral("Alpha"));
    EXPECT_EQ(window.bounds, (WorkspaceRect{{100, 200}, {300, 400}}));
    EXPECT_EQ(window.readState, LiveWindowReadState::unavailable(text("仅系统窗口信息；窗口类型及 AX 控制身份待核验")));
    EXPECT_EQ(window.listingEligibility,
              WindowListingEligibility::unknown(text("系统记录尚未通过 AX 窗口类型核验，仅供身份发现与存活核验")));
    // No capability may be offered, because there is no accessibility element through which an
    // action could reach the window.
    EXPECT_TRUE(window.capabilities.isEmpty());
    EXPECT_EQ(window.accessibilityIdentity, std::nullopt);
    EXPECT_EQ(window.windowServerIdentity, (WindowServerWindowIdentity{20, 7, alpha.launchDate}));
    EXPECT_EQ(window.minimizedState, WindowBooleanState::unknown(text("未取得最小化状态")));
    EXPECT_EQ(window.hiddenState, WindowBooleanState::unknown(text("尚未读取应用隐藏状态")));
    EXPECT_EQ(window.onScreenState, WindowBooleanState::unknown(text("WindowServer 未提供可见性")));
    EXPECT_EQ(window.desktopMembership, LiveWindowDesktopMembership::unknown(text("WindowServer 未提供当前可见状态")));
    EXPECT_EQ(window.observedAt, at(60));

    // A name that is present but empty, unlike the absent one above, so the fallback title must
    // not be used.
    unnamed.windowName = QString();
    EXPECT_EQ(ApplicationLiveWindowSource::windowServerObservation(unnamed, processOf(alpha), {}, *clock)->window.title,
              QString())
        << "an empty name is still the window's name";
    // Process 21 does not match alpha's 20, so no observation comes back.
    EXPECT_FALSE(
        ApplicationLiveWindowSource::windowServerObservation(serverWindow(7, 21), processOf(alpha), {}, *clock))
        << "another process's window";
}

// Capabilities follow the listing rule first, then the window's own facts.
struct CapabilityCase {
    const char* name;
    bool supportsClose;
    bool joinsScenes;
    bool userWindow;
    bool minimisedOffScreen;
    // The raw value of the capability set. Comparing the cases, closing adds 0x02, being movable
    // adds 0x0C, and 0x01 remains for an eligible window that has neither.
    std::uint16_t expected;
};

void PrintTo(const CapabilityCase& c, std::ostream* os)
{
    *os << c.name;
}

class ApplicationCapabilities : public ApplicationSource, public ::testing::WithParamInterface<CapabilityCase> {};

TEST_P(ApplicationCapabilities, AreGivenOnlyToEligibleWindows)
{
    const CapabilityCase& c = GetParam();
    WorkspaceWindow window = inspectedWindow(alpha, 1, 101);
    window.supportsClose = c.supportsClose;
    // Immovability is expressed through a reason; while none is set, the window counts as movable.
    if (!c.joinsScenes)
        window.unavailableReason = QStringLiteral("窗口不可移动");
    // The listing rule looks at this state first: when it is false the set is empty, even for a
    // window that can be closed and moved.
    window.userWindowState = WindowBooleanState::value(c.userWindow);
    if (c.minimisedOffScreen)
        window.minimizedState = WindowBooleanState::value(true);
    // A minimised window is listed as off screen, so the last case checks that being off screen
    // for that reason costs it no capability.
    list({serverWindow(101, 20, !c.minimisedOffScreen)});
    // Calls the conversion directly with the window list set above, so no read runs and the choice
    // of applications plays no part.
    const LiveWindowObservation observation = ApplicationLiveWindowSource::accessibilityObservation(
        window, processOf(alpha), QStringLiteral("alpha"), inventory->result, *clock);
    EXPECT_EQ(observation.window.capabilities.rawValue(), c.expected);
    EXPECT_EQ(observation.window.readState, LiveWindowReadState::current())
        << "a window the accessibility interface read is current, on screen or not";
}

INSTANTIATE_TEST_SUITE_P(Windows, ApplicationCapabilities,
                         ::testing::Values(CapabilityCase{"closable and movable", true, true, true, false, 0x0F},
                                           CapabilityCase{"no close button and immovable", false, false, true, false,
                                                          0x01},
                                           CapabilityCase{"closable but immovable", true, false, true, false, 0x03},
                                           CapabilityCase{"not an ordinary window", true, true, false, false, 0x00},
                                           CapabilityCase{"minimised and off screen", true, true, true, true, 0x0F}),
                         CaseName());

// When the accessibility read fails, the window server's list alone gives the process's
// windows, marked unverified, with the failure; without any, the read failed.
struct FailureCase {
    const char* name;
    // Chooses between the error type of window control, which is kept whole in the failure, and a
    // plain std::exception, which is reported as unexpected.
    bool controlError;
    // Without a value the window list itself could not be loaded; a list without a usable window
    // of the process leads to the same failed result.
    std::optional<std::vector<WindowServerWindow>> listed;
    const char* expected;
};

void PrintTo(const FailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class ApplicationFailure : public ApplicationSource, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ApplicationFailure, KeepsTheWindowServersCandidatesWithTheFailure)
{
    const FailureCase& c = GetParam();
    const WorkspaceApplication application{alpha.bundleIdentifier, alpha.localizedName};
    const WorkspaceControlError control(QStringLiteral("读取 AXWindows"), application, 0,
                                        QStringLiteral("AXError=-25204"), -25204);
    // Only alpha's read, under process 20, throws; beta's answer below is an ordinary one.
    access->answers[20].error =
        c.controlError ? std::make_exception_ptr(control) : std::make_exception_ptr(std::runtime_error("broken"));
    // Prepared so that asking for it would show. Window 104 is still expected as a candidate in
    // the first case, because a failed read does not fetch the disappearances and so cannot rule
    // the window out.
    access->disappearances[20] = {{{{}, 20, 9, alpha.launchDate}, 104, {}, QStringLiteral("gone")}};
    if (c.listed)
        list(*c.listed);
    else
        inventory->result =
            WindowServerInventoryResult::unavailable(WindowServerInventoryFailure::WindowListReturnedNil{});
    // Sorts after alpha, so its result proves that the read went on past the failure.
    const RunningApplicationSnapshot beta = runningApplication("com.example.beta", 30);
    access->answers[30].windows = {inspectedWindow(beta, 5, std::nullopt)};
    running->applications = {alpha, beta};

    const ApplicationLiveWindowRead outcome = read();

    ASSERT_EQ(outcome.results.size(), 2u) << "a failure does not stop the read";
    EXPECT_EQ(describe(outcome.results[0].result), c.expected);
    EXPECT_EQ(describe(outcome.results[1].result), "partial [ax5 current 0x0f]");
    EXPECT_FALSE(access->calls.contains(QStringLiteral("disappearances com.example.alpha 20")))
        << "disappearances are handed out once: a failed read leaves them for the next";

    // The failure has two possible places: the snapshot's list when the window server supplied
    // candidates, or the failed result itself when it did not.
    const auto* enumeration = std::get_if<LiveWindowSourceResult::Enumeration>(&outcome.results[0].result.cases());
    const auto* failed = std::get_if<LiveWindowSourceResult::Failed>(&outcome.results[0].result.cases());
    const LiveWindowSourceFailure& failure = enumeration ? enumeration->snapshot.failures.at(0) : failed->failure;
    if (c.controlError) {
        EXPECT_EQ(failure, (LiveWindowSourceFailure::ApplicationEnumeration{processOf(alpha), control}));
    } else {
        const auto& unexpected = std::get<LiveWindowSourceFailure::Unexpected>(failure.cases());
        EXPECT_EQ(unexpected.process, processOf(alpha));
        // The description keeps the exception's type and message for an error the source has no
        // words of its own for.
        EXPECT_EQ(unexpected.error.description, QStringLiteral("std::runtime_error(\"broken\")"));
    }
    if (enumeration) {
        EXPECT_EQ(enumeration->snapshot.coverage.reason,
                  text("仅取得系统窗口候选；AX 读取失败，全部桌面覆盖范围待确认"));
        EXPECT_TRUE(enumeration->snapshot.confirmedDisappearances.empty());
    }
}

// In the third case nothing usable remains: 105 belongs to process 21 and 106 has no bounds, so
// the result is a failure and not an enumeration without windows.
INSTANTIATE_TEST_SUITE_P(
    Reads, ApplicationFailure,
    ::testing::Values(
        FailureCase{
            "control error with two candidates", true,
            std::vector{serverWindow(103, 20), serverWindow(104, 20, false, std::nullopt), serverWindow(105, 21)},
            "partial [ws103=103 unavailable 0x00, ws104=104 unavailable 0x00] "
            "failures [applicationEnumeration(20: 读取 AXWindows)]"},
        FailureCase{"control error without the window list", true, std::nullopt,
                    "failed: applicationEnumeration(20: 读取 AXWindows)"},
        FailureCase{"control error and no window of the process listed", true,
                    std::vector{serverWindow(105, 21), serverWindow(106, 20, true, QStringLiteral("x"), false)},
                    "failed: applicationEnumeration(20: 读取 AXWindows)"},
        FailureCase{"other error with a candidate", false, std::vector{serverWindow(103, 20)},
                    "partial [ws103=103 unavailable 0x00] failures [unexpected(20: Sorvan.UnexpectedError)]"},
        FailureCase{"other error without the window list", false, std::nullopt,
                    "failed: unexpected(20: Sorvan.UnexpectedError)"}),
    CaseName());

// A listed window of another process instance means the process ended or was relaunched
// while it was read: the read fails with the instance error, as a control error would.
struct InstanceCase {
    const char* name;
    // The launch date of the process the source set out to read; without a value the detail text
    // says nil.
    std::optional<QDateTime> expectedLaunch;
    std::int32_t windowPID;
    // The launch date the returned window carries. It has to equal the expected one, so a date
    // where none was expected is also a mismatch.
    std::optional<QDateTime> windowLaunch;
    // Names the process that was expected, not the one found, so the first and last cases share
    // the same text.
    const char* detail;
};

void PrintTo(const InstanceCase& c, std::ostream* os)
{
    *os << c.name;
}

class ApplicationInstance : public ApplicationSource, public ::testing::WithParamInterface<InstanceCase> {};

TEST_P(ApplicationInstance, AWindowOfAnotherInstanceFailsTheRead)
{
    const InstanceCase& c = GetParam();
    const RunningApplicationSnapshot application = runningApplication("com.example.alpha", 20, c.expectedLaunch);
    WorkspaceWindow window = inspectedWindow(application, 1, 101);
    window.id.pid = c.windowPID;
    window.id.processLaunchDate = c.windowLaunch;
    // The matching window comes first and is thrown away with the other: one foreign window fails
    // the whole read, and number 102 does not appear in the result.
    access->answers[20].windows = {inspectedWindow(application, 2, 102), window};
    // Leaves one candidate, so the failure arrives inside an enumeration and enumerationOf can be
    // used on it.
    list({serverWindow(101, 20)});

    // Opened before the read, since the line it has to catch is written while the read runs.
    const LogCapture log;
    const LiveWindowSourceResult result = resultOf(application);

    // Has no accessibility error code, because the mismatch is found by comparing identities and
    // not reported by a call.
    const WorkspaceControlError expected(text("核验枚举进程实例"),
                                         {application.bundleIdentifier, application.localizedName}, std::nullopt,
                                         QString::fromUtf8(c.detail));
    EXPECT_EQ(describe(result),
              "partial [ws101=101 unavailable 0x00] failures [applicationEnumeration(20: 核验枚举进程实例)]");
    const std::vector<LiveWindowSourceFailure> failures = {
        LiveWindowSourceFailure::ApplicationEnumeration{processOf(application), expected}};
    EXPECT_EQ(enumerationOf(result).failures, failures);
    // A person reads words; the process expected is in the log line.
    ASSERT_EQ(enumerationOf(result).failures.size(), 1u);
    // The message leaves out the process id and launch date held in the error's detail and tells
    // the person to choose the window again.
    const QString shown = enumerationOf(result).failures.front().message();
    EXPECT_EQ(shown, QStringLiteral("com.example.alpha：") + application.localizedName
                         + QStringLiteral(" · 核验枚举进程实例：应用已重新启动；请重新选择它的窗口后再试"));
    // Filters twice, so exactly one line must hold both the application and the detail.
    EXPECT_EQ(log.texts(lcWindowNotifications())
                  .filter(QStringLiteral("window read instance changed app=com.example.alpha "))
                  .filter(QString::fromUtf8(c.detail))
                  .size(),
              1)
        << log.texts(lcWindowNotifications()).join(u'\n').toStdString();
}

// at(0) is the 2024-05-01 08:00:00 in the texts. The first case differs only in launch date and
// the last only in process id, so either difference alone must fail the read.
INSTANTIATE_TEST_SUITE_P(
    Windows, ApplicationInstance,
    ::testing::Values(InstanceCase{"relaunched under the same number", at(0), 20, at(30),
                                   "读取过程中进程实例发生变化；PID=20，预期启动时间=2024-05-01 08:00:00 +0000"},
                      InstanceCase{"a launch date where none was reported", std::nullopt, 20, at(0),
                                   "读取过程中进程实例发生变化；PID=20，预期启动时间=nil"},
                      InstanceCase{"another process", at(0), 21, at(0),
                                   "读取过程中进程实例发生变化；PID=20，预期启动时间=2024-05-01 08:00:00 +0000"}),
    CaseName());

} // namespace
} // namespace sorvan::test
