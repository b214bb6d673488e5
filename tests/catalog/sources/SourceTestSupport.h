#pragma once

#include "catalog/sources/ApplicationLiveWindowSourcing.h"
#include "catalog/sources/FinderLiveWindowSourcing.h"
#include "catalog/sources/OverviewCatalogRefreshing.h"
#include "catalog/sources/RunningApplicationSnapshotProviding.h"
#include "catalog/sources/WindowCatalogRefreshProgress.h"
#include "foundation/Gate.h"
#include "system/finder/FinderProcessResolving.h"
#include "system/finder/FinderWindowEnumerating.h"
#include "system/finder/WindowServerInventoryProviding.h"
#include "system/windows/WorkspaceWindowAccessing.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <deque>
#include <exception>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace sorvan {

void PrintTo(const WindowBooleanState& state, std::ostream* os);
void PrintTo(const LiveWindowReadState& state, std::ostream* os);
void PrintTo(const LiveWindowDesktopMembership& membership, std::ostream* os);
void PrintTo(const WindowListingEligibility& eligibility, std::ostream* os);
void PrintTo(const WorkspaceControlError& error, std::ostream* os);

} // namespace sorvan

namespace sorvan::test {

// The test name of a case described in words: "two instances" reports as TwoInstances.
std::string caseName(const char* words);

struct CaseName {
    template <class Case> std::string operator()(const ::testing::TestParamInfo<Case>& info) const
    {
        return caseName(info.param.name);
    }
};

// A date some seconds after a fixed morning; launch dates of the test processes.
QDateTime at(int seconds);

// A looked-up text in the tests' language, Simplified Chinese: the key itself.
QString text(const char* key);

// A running application of the given policy.
RunningApplicationSnapshot runningApplication(const char* bundleIdentifier, std::int32_t pid,
                                              std::optional<QDateTime> launchDate = at(0), bool regular = true);
LiveProcessIdentity processOf(const RunningApplicationSnapshot& application);

// A window as window control inspects it: an ordinary window, ordered in, neither minimised
// nor hidden, with a close button and nothing against moving it, of the application's
// process instance; `exact` is its window-server number when established.
WorkspaceWindow inspectedWindow(const RunningApplicationSnapshot& application, std::int32_t token,
                                std::optional<std::uint32_t> exact, const QString& title = QStringLiteral("文稿"));

// A record of the window server's list; bounds absent when `withBounds` is false.
WindowServerWindow serverWindow(std::uint32_t number, std::int32_t ownerPID, std::optional<bool> onScreen = true,
                                std::optional<QString> name = QStringLiteral("文稿"), bool withBounds = true);

// A result in one line: "failed: <failure>" or "<completeness> [<observation>, ...]" with the
// failures and the numbers of confirmed disappearances when there are any. An observation
// reads "ax<token>" or "ws<number>", then "=<window-server number>" when it has one, its read
// state and its capabilities in hexadecimal: "ax1=101 current 0x0f".
std::string describe(const LiveWindowSourceResult& result);
std::string describe(const LiveWindowSourceFailure& failure);
// "finder complete", "application partial of <bundle identifier>", with " refused: <catalog
// error text>".
QString describe(const WindowCatalogRefreshProgress& progress);

// A progress callback that appends each report, described, to `log`.
OverviewCatalogRefreshing::Progress recordInto(QStringList& log);

// Window control as the application source holds it: answers by process id (an empty list
// when none was set), and a log of the calls.
class FakeWindowAccess final : public WorkspaceWindowAccessing {
public:
    struct Answer {
        std::vector<WorkspaceWindow> windows;
        std::exception_ptr error;
    };

    Task<std::vector<WorkspaceWindow>> windows(WorkspaceApplication application, std::optional<std::int32_t> pid,
                                               bool requireComplete) override;
    Task<std::vector<WorkspaceWindowDisappearance>> confirmedDisappearances(WorkspaceApplication application,
                                                                            std::int32_t pid) override;

    std::map<std::int32_t, Answer> answers;
    std::map<std::int32_t, std::vector<WorkspaceWindowDisappearance>> disappearances;
    // "windows <bundle id> <title> <pid> complete|incomplete", "disappearances <bundle id> <pid>".
    QStringList calls;
};

class FakeRunningApplications final : public RunningApplicationSnapshotProviding {
public:
    Task<std::vector<RunningApplicationSnapshot>> snapshots() override;

    std::vector<RunningApplicationSnapshot> applications;
};

class FakeInventory final : public WindowServerInventoryProviding {
public:
    Task<WindowServerInventoryResult> loadInventory() override;

    WindowServerInventoryResult result = WindowServerInventoryResult::available({});
    int loads = 0;
};

// The file manager's windows, or the failure of the whole read.
class FakeEnumerator final : public FinderWindowEnumerating {
public:
    Task<std::vector<FinderWindowSnapshot>> enumerateWindows() override;
    Task<std::vector<std::int64_t>> reconcileWindowIDs() override;

    std::vector<FinderWindowSnapshot> windows;
    std::optional<FinderEnumerationFailure> failure;
};

class FakeProcessResolver final : public FinderProcessResolving {
public:
    Task<FinderProcessResolutionResult> resolve() override;

    FinderProcessResolutionResult result;
};

// A source held at a gate until the test opens it, when one is given.
struct HeldRead {
    std::optional<Gate> gate;
};

// The file-manager source: one planned result per call, in order; the last one repeats.
class FakeFinderSource final : public FinderLiveWindowSourcing {
public:
    struct Read : HeldRead {
        LiveWindowSourceResult result;
    };

    Task<LiveWindowSourceResult> loadObservations() override;

    std::deque<Read> reads;
    int calls = 0;
};

// The application source: one planned read per call, in order; the last one repeats. A read
// hands out its results for the processes the filter lets through, then returns its running
// processes.
class FakeApplicationSource final : public ApplicationLiveWindowSourcing {
public:
    struct Read : HeldRead {
        std::vector<ApplicationLiveWindowResult> results;
        LiveProcessIdentitySet runningProcesses;
    };

    Task<ApplicationLiveWindowRead> loadObservations(std::optional<LiveProcessIdentitySet> processes,
                                                     ResultCallback onResult) override;

    std::deque<Read> reads;
    std::vector<std::optional<LiveProcessIdentitySet>> filters;
};

} // namespace sorvan::test
