/*
 * Reads the windows of the chosen running applications one after another and awaits the caller's
 * callback with each result before going on to the next. Each application's accessibility windows
 * are listed, checked against the process instance in its snapshot, and then joined with
 * window-server windows that nothing else accounts for. An exception during one application's read
 * becomes that application's result, so the others are still read. The window server's list is
 * loaded once and shared by all of them. Every enumeration built here has partial coverage, so the
 * catalog marks a window missing from it stale unless a confirmed disappearance proves it gone.
 */
#include "catalog/sources/ApplicationLiveWindowSource.h"

#include "foundation/Log.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "system/finder/CaughtErrorSnapshot.h"

#include <QUuid>

#include <algorithm>
#include <cstddef>
#include <exception>
#include <stdexcept>
#include <unordered_set>
#include <utility>

namespace sorvan {

namespace {

using Environment = ApplicationLiveWindowSource::Environment;

const QString finderBundleIdentifier = QStringLiteral("com.apple.finder");

QString text(const char* key)
{
    return L10n::text(L10n::Message(QString::fromUtf8(key)));
}

// The launch date goes in beside the process number, because the system can give the same number
// to a later process.
LiveProcessIdentity processOf(const RunningApplicationSnapshot& application)
{
    return {application.bundleIdentifier, application.processIdentifier, application.launchDate};
}

// Without a `processes` value there is no restriction; a set that is present but empty chooses
// nothing.
bool isChosen(const RunningApplicationSnapshot& application, const Environment& environment,
              const std::optional<LiveProcessIdentitySet>& processes)
{
    return application.hasRegularActivationPolicy && application.bundleIdentifier != finderBundleIdentifier
        && application.processIdentifier != environment.selfPID
        && !environment.selfBundleIDs.contains(application.bundleIdentifier)
        && (!processes || processes->contains(processOf(application)));
}

// The applications to read, by bundle identifier, then process id, then the system's order.
std::vector<RunningApplicationSnapshot> chosenApplications(const std::vector<RunningApplicationSnapshot>& running,
                                                           const Environment& environment,
                                                           const std::optional<LiveProcessIdentitySet>& processes)
{
    // Positions are sorted instead of snapshots, so only the chosen snapshots are copied and the
    // position is at hand as a tie-break.
    std::vector<std::size_t> order;
    for (std::size_t index = 0; index < running.size(); ++index) {
        if (isChosen(running[index], environment, processes))
            order.push_back(index);
    }
    // The position breaks the last ties, which keeps the sort stable without std::stable_sort's
    // deprecated temporary buffer.
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        // For example, b/40, a/90 and b/12 come out as a/90, b/12, b/40: the identifier decides
        // first, the process number only between equal identifiers.
        const int names = running[a].bundleIdentifier.compare(running[b].bundleIdentifier);
        if (names != 0)
            return names < 0;
        return std::pair(running[a].processIdentifier, a) < std::pair(running[b].processIdentifier, b);
    });
    std::vector<RunningApplicationSnapshot> chosen;
    chosen.reserve(order.size());
    for (const std::size_t index : order)
        chosen.push_back(running[index]);
    return chosen;
}

// The error of a listed window of another process instance: the process ended, or was
// relaunched under the same number, while its windows were read. Logged here with the process
// it expected; a person reads words.
WorkspaceControlError instanceError(const WorkspaceApplication& application, const RunningApplicationSnapshot& snapshot)
{
    const QString launchDate = snapshot.launchDate ? L10n::argumentText(*snapshot.launchDate) : QStringLiteral("nil");
    WorkspaceControlError error(text("核验枚举进程实例"), application, std::nullopt,
                                L10n::text(L10n::message("读取过程中进程实例发生变化；PID=", snapshot.processIdentifier,
                                                         "，预期启动时间=", launchDate)));
    error.shownDetail = text("应用已重新启动；请重新选择它的窗口后再试");
    logError(lcWindowNotifications(), "window read instance changed app=%1 %2", application.rawValue,
             error.errorDescription());
    return error;
}

// Throws at the first window whose process number or launch date differs, which discards the whole
// list; an empty list passes. Without this, windows of a relaunched process would be filed under
// the identity of the earlier one. An unknown launch date matches only another unknown one.
void checkInstance(const std::vector<WorkspaceWindow>& windows, const WorkspaceApplication& application,
                   const RunningApplicationSnapshot& snapshot)
{
    for (const WorkspaceWindow& window : windows) {
        if (window.id.pid != snapshot.processIdentifier || window.id.processLaunchDate != snapshot.launchDate)
            throw instanceError(application, snapshot);
    }
}

WindowEnumerationSnapshot partialRead(const LiveProcessIdentity& process,
                                      std::vector<LiveWindowObservation> observations, const char* reason,
                                      const Clock& clock)
{
    WindowEnumerationSnapshot read;
    read.observations = std::move(observations);
    // Ingest removes an unlisted window with a confirmed invalid identity only under verified
    // coverage, so partial keeps absence from this read from counting as proof.
    read.coverage = {WindowEnumerationCompleteness::partial, {process}, {}, text(reason)};
    read.batchID = QUuid::createUuid();
    // Dates the read when it is put together, after the windows were fetched.
    read.observedAt = clock.now();
    return read;
}

// The accessibility windows, then the window server's windows of the process that no listed
// window and no confirmed disappearance accounts for.
LiveWindowSourceResult succeededRead(const std::vector<WorkspaceWindow>& windows,
                                     std::vector<WorkspaceWindowDisappearance> disappearances,
                                     const LiveProcessIdentity& process, const QString& name,
                                     const WindowServerInventoryResult& inventory, const Clock& clock)
{
    std::vector<LiveWindowObservation> observations;
    // Window-server numbers that must not be added again. With listed windows 11 and 12, a
    // disappearance of 13 and an inventory of 11 to 14, only 14 is added below.
    std::unordered_set<std::uint32_t> accounted;
    for (const WorkspaceWindow& window : windows) {
        observations.push_back(
            ApplicationLiveWindowSource::accessibilityObservation(window, process, name, inventory, clock));
        // A listed window without a window-server identity accounts for no number, so its
        // window-server record can still come in as a separate candidate.
        if (const auto& identity = observations.back().window.windowServerIdentity)
            accounted.insert(identity->cgWindowID);
    }
    // The inventory may still hold a window that has just disappeared. Listed as a candidate, it
    // would resolve to its stored window, and ingest would then take it as shown again and not
    // remove it.
    for (const WorkspaceWindowDisappearance& disappearance : disappearances)
        accounted.insert(disappearance.windowServerID);
    for (LiveWindowObservation& extra :
         ApplicationLiveWindowSource::windowServerCandidates(process, name, inventory, clock)) {
        // The same window-server identity twice in one read would make ingest refuse the whole
        // read. Candidates without such an identity are dropped, as they cannot be compared.
        if (extra.window.windowServerIdentity && !accounted.contains(extra.window.windowServerIdentity->cgWindowID))
            observations.push_back(std::move(extra));
    }
    WindowEnumerationSnapshot read = partialRead(process, std::move(observations),
                                                 "AX 清单与保留引用仅证明已发现窗口，全部桌面覆盖范围待确认", clock);
    read.confirmedDisappearances = std::move(disappearances);
    return LiveWindowSourceResult::enumeration(std::move(read));
}

// What is left of a failed accessibility read: the window server's windows of the process,
// with the failure, or the failure alone.
LiveWindowSourceResult failedRead(const std::exception_ptr& error, const LiveProcessIdentity& process,
                                  const QString& name, const WindowServerInventoryResult& inventory, const Clock& clock)
{
    std::optional<LiveWindowSourceFailure> failure;
    try {
        // `error` must hold an exception, since rethrowing a null pointer is undefined;
        // readApplication passes the one it caught.
        std::rethrow_exception(error);
    } catch (const WorkspaceControlError& control) {
        // The control error is kept whole, including the one checkInstance throws, which was
        // already logged when it was made.
        failure = LiveWindowSourceFailure::ApplicationEnumeration{process, control};
    } catch (...) {
        // A person reads its words; the domain and code are for the log.
        const NSErrorSnapshot snapshot = caughtErrorSnapshot(error);
        logError(lcWindowNotifications(), "window read failed app=%1 pid=%2 detail=%3",
                 process.applicationBundleIdentifier, process.processIdentifier, snapshot.diagnosticText());
        failure = LiveWindowSourceFailure::Unexpected{process, snapshot};
    }
    std::vector<LiveWindowObservation> candidates =
        ApplicationLiveWindowSource::windowServerCandidates(process, name, inventory, clock);
    if (candidates.empty())
        return LiveWindowSourceResult::failed(std::move(*failure));
    // Where a candidate resolves to a window with stored accessibility facts, ingest keeps those
    // facts but marks them stale.
    WindowEnumerationSnapshot read =
        partialRead(process, std::move(candidates), "仅取得系统窗口候选；AX 读取失败，全部桌面覆盖范围待确认", clock);
    read.failures.push_back(std::move(*failure));
    return LiveWindowSourceResult::enumeration(std::move(read));
}

// The reference parameters live in the caller's frame, so the returned task must be awaited before
// they go, as readApplications does at once.
Task<LiveWindowSourceResult> readApplication(const Environment& environment, const RunningApplicationSnapshot& snapshot,
                                             const LiveProcessIdentity& process,
                                             const WindowServerInventoryResult& inventory)
{
    const WorkspaceApplication application{snapshot.bundleIdentifier, snapshot.localizedName};
    std::exception_ptr error;
    try {
        const std::vector<WorkspaceWindow> windows =
            co_await environment.access->windows(application, snapshot.processIdentifier, true);
        // Checked before the disappearances are requested, so that they are not asked for by a
        // number already known to belong to another instance.
        checkInstance(windows, application, snapshot);
        std::vector<WorkspaceWindowDisappearance> disappearances =
            co_await environment.access->confirmedDisappearances(application, snapshot.processIdentifier);
        // Built inside the try, so an exception while assembling the result also ends in
        // failedRead.
        co_return succeededRead(windows, std::move(disappearances), process, snapshot.localizedName, inventory,
                                *environment.clock);
    } catch (...) {
        error = std::current_exception();
    }
    co_return failedRead(error, process, snapshot.localizedName, inventory, *environment.clock);
}

// Parameters are taken by value because the coroutine frame has to own them across its
// suspensions.
Task<ApplicationLiveWindowRead> readApplications(Environment environment,
                                                 std::optional<LiveProcessIdentitySet> processes,
                                                 ApplicationLiveWindowSourcing::ResultCallback onResult)
{
    const std::vector<RunningApplicationSnapshot> running = co_await environment.applications->snapshots();
    ApplicationLiveWindowRead read;
    // Holds every running application, also those not chosen: a reconcile given only the chosen
    // ones would take the others for ended and drop their windows.
    for (const RunningApplicationSnapshot& application : running)
        read.runningProcesses.insert(processOf(application));
    const std::vector<RunningApplicationSnapshot> chosen = chosenApplications(running, environment, processes);
    // Loaded once, so for later applications it can be older than their accessibility windows.
    const WindowServerInventoryResult inventory = co_await environment.inventoryProvider->loadInventory();
    for (const RunningApplicationSnapshot& application : chosen) {
        const LiveProcessIdentity process = processOf(application);
        const WindowCatalogSourceID source = WindowCatalogSourceID::application(process);
        read.sources.insert(source);
        LiveWindowSourceResult result = co_await readApplication(environment, application, process, inventory);
        // Copied here because the next line moves the result into the callback; the order of the
        // two matters.
        read.results.push_back({source, result});
        // This lies outside readApplication's try, so an exception from the callback ends the
        // whole load and the remaining applications are not read.
        co_await onResult(source, std::move(result));
    }
    co_return read;
}

} // namespace

ApplicationLiveWindowSource::ApplicationLiveWindowSource(Environment environment)
    : environment_(std::move(environment))
{
    // Tests the member, because the parameter has already been moved from.
    if (!environment_.access || !environment_.applications || !environment_.inventoryProvider || !environment_.clock)
        throw std::invalid_argument("ApplicationLiveWindowSource needs window control, the running applications, "
                                    "the window server's list and a clock");
}

Task<ApplicationLiveWindowRead>
ApplicationLiveWindowSource::loadObservations(std::optional<LiveProcessIdentitySet> processes, ResultCallback onResult)
{
    // The environment is copied into the coroutine, so a running load does not refer back to this
    // object.
    return readApplications(environment_, std::move(processes), std::move(onResult));
}

} // namespace sorvan
