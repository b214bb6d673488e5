/*
 * Answers questions about running applications from the simulated desktop's process list, and
 * changes which application is in front. Each method passes a lambda to the desktop under the name
 * of the system call it stands for; plain lookups go through answer, while those that write to the
 * state go through answerChanging. The local helpers turn processes into application records, so
 * the lookups all fill the fields by the same rules. An activation may leave only a pending entry
 * behind, which later reads of the frontmost application count down and complete.
 */
#include "platform/sim/SimSystemWorkspace.h"

#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimWindowVisibility.h"

#include <algorithm>

namespace sorvan::sim {

using platform::RunningApplication;

namespace {

// An empty identifier, empty name or invalid launch date is not copied, so that field of the
// record keeps its default.
RunningApplication record(const SimDesktopSetup& desktop, const SimProcess& process)
{
    RunningApplication app;
    app.processIdentifier = process.pid;
    if (!process.bundleIdentifier.isEmpty()) {
        app.bundleIdentifier = process.bundleIdentifier;
    }
    if (!process.name.isEmpty()) {
        app.localizedName = process.name;
    }
    if (process.launchDate.isValid()) {
        app.launchDate = process.launchDate;
    }
    app.activationPolicy = process.activationPolicy;
    app.isHidden = process.hidden;
    app.isTerminated = process.terminated;
    // Derived from the desktop's one frontmost pid, so setting frontmostPID is enough to move the
    // active mark from one application to another.
    app.isActive = desktop.frontmostPID == process.pid;
    if (!process.bundlePath.isEmpty()) {
        app.bundleURL = QUrl::fromLocalFile(process.bundlePath);
    } else if (!process.bundleIdentifier.isEmpty()) {
        // The process's own bundle path wins. Without one, the first installed application with
        // the same identifier lends its path, and if that is missing or empty too, the URL stays
        // unset.
        const auto installed = std::find_if(
            desktop.installedApplications.begin(), desktop.installedApplications.end(),
            [&](const SimInstalledApplication& a) { return a.bundleIdentifier == process.bundleIdentifier; });
        if (installed != desktop.installedApplications.end() && !installed->path.isEmpty()) {
            app.bundleURL = QUrl::fromLocalFile(installed->path);
        }
    }
    return app;
}

// Keeps the order of the process list. Terminated processes are passed to the filter like the
// others and come back marked as terminated.
template <typename Keep>
std::vector<RunningApplication> records(const SimDesktopSetup& desktop, Keep keep)
{
    std::vector<RunningApplication> apps;
    for (const SimProcess& process : desktop.processes) {
        if (keep(process)) {
            apps.push_back(record(desktop, process));
        }
    }
    return apps;
}

} // namespace

std::vector<RunningApplication> SimSystemWorkspace::runningApplications() const
{
    return desktop_->answer(QStringLiteral("NSWorkspace.runningApplications"), [](const SimDesktopState& state) {
        return records(state.desktop, [](const SimProcess&) { return true; });
    });
}

std::vector<RunningApplication> SimSystemWorkspace::runningApplications(const QString& bundleIdentifier) const
{
    return desktop_->answer(QStringLiteral("NSRunningApplication.runningApplicationsWithBundleIdentifier"),
                            [&](const SimDesktopState& state) {
                                return records(state.desktop, [&](const SimProcess& p) {
                                    // An empty identifier matches nothing; without this test it
                                    // would match the processes that have no identifier.
                                    return !bundleIdentifier.isEmpty() && p.bundleIdentifier == bundleIdentifier;
                                });
                            });
}

std::optional<RunningApplication> SimSystemWorkspace::runningApplication(std::int32_t pid) const
{
    return desktop_->answer(QStringLiteral("NSRunningApplication.processIdentifier"),
                            [&](const SimDesktopState& state) -> std::optional<RunningApplication> {
                                const auto found = records(state.desktop, [&](const SimProcess& p) { return p.pid == pid; });
                                // If a pid is listed more than once, the first process in the list
                                // is taken.
                                return found.empty() ? std::nullopt : std::optional(found.front());
                            });
}

std::optional<RunningApplication> SimSystemWorkspace::frontmostApplication() const
{
    return desktop_->answerChanging(QStringLiteral("NSWorkspace.frontmostApplication"),
                            [&](SimDesktopState& state) -> std::optional<RunningApplication> {
                                // An application that takes its time comes to the front after
                                // the reads it was scripted to miss.
                                auto& pending = state.presentation.activation;
                                // The count is tested before it is lowered: with 2 reads to miss,
                                // the first read sees 2, the second sees 1, and the third sees 0
                                // and brings the application forward. An activation with a due
                                // time is left alone here, its count untouched.
                                if (pending && !pending->dueAt && pending->remainingReads-- <= 0) {
                                    state.desktop.frontmostPID = pending->pid;
                                    pending.reset();
                                }
                                const std::int32_t pid = state.desktop.frontmostPID;
                                const auto found = records(state.desktop, [&](const SimProcess& p) {
                                    // A frontmost pid of 0 means that no application is in front,
                                    // whatever the process list holds.
                                    return pid != 0 && p.pid == pid;
                                });
                                return found.empty() ? std::nullopt : std::optional(found.front());
                            });
}

bool SimSystemWorkspace::activate(std::int32_t pid)
{
    return desktop_->answerChanging(QStringLiteral("NSRunningApplication.activate"), [&](SimDesktopState& state) {
        const auto& processes = state.desktop.processes;
        const auto it = std::find_if(processes.begin(), processes.end(), [&](const SimProcess& p) { return p.pid == pid; });
        // Refusal comes before any change, so a false result leaves the front application and a
        // pending activation as they were.
        if (it == processes.end() || it->terminated || state.accessibility.refusedActivations.count(pid) != 0) {
            return false;
        }
        const auto behaviour = state.presentation.applications.find(pid);
        const SimWriteTiming timing =
            behaviour == state.presentation.applications.end() ? SimWriteTiming{} : behaviour->second.activation;
        // A newer activation replaces one still waiting, which could otherwise take the front
        // later.
        state.presentation.activation.reset();
        // The application's Space is handled at once whatever the timing, even for an activation
        // that never lands.
        if (simShowApplicationSpace(state.desktop, pid)) {
            ++state.revision;
        }
        switch (timing.kind) {
        case SimWriteTiming::Kind::immediate:
            state.desktop.frontmostPID = pid;
            break;
        case SimWriteTiming::Kind::afterReads:
            state.presentation.activation = SimPresentationState::PendingActivation{pid, timing.reads, std::nullopt};
            break;
        case SimWriteTiming::Kind::afterTime:
            // The read count is unused here: the due time keeps frontmostApplication from counting
            // this activation down.
            state.presentation.activation = SimPresentationState::PendingActivation{pid, 0, dueAt(state, timing)};
            break;
        case SimWriteTiming::Kind::never:
            break;
        }
        // True means that the request was accepted, not that the application is in front yet.
        return true;
    });
}

bool SimSystemWorkspace::openURL(const QUrl& url)
{
    return desktop_->answerChanging(QStringLiteral("NSWorkspace.openURL"), [&](SimDesktopState& state) {
        // An invalid link is recorded as well; validity decides only the return value.
        state.accessibility.openedURLs.push_back(url);
        // Announced: the system's settings open a page for the link.
        ++state.revision;
        return url.isValid();
    });
}

} // namespace sorvan::sim
