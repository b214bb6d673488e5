/*
 * Looks up installed applications by identifier or path and plays out the opening of one. Opening
 * finds or starts a process, schedules its windows if it has none, and may bring it to the front,
 * all within one change of the state. Scripted failures and scripted silence cut in before a
 * process is started. The completion is called only after that change has returned.
 */
#include "platform/sim/SimSystemWorkspace.h"

#include "platform/ErrorObject.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimDesktopAllocation.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

// The installed applications of the simulated desktop and what opening one does.

namespace sorvan::sim {

namespace {

// Cleaning the path lets different spellings find the same entry: "/Applications/A.app/" is looked
// up as "/Applications/A.app".
const SimInstalledApplication* installedAt(const SimDesktopState& state, const QString& path)
{
    return simInstalledAt(state.desktop, state.index, QDir::cleanPath(path));
}

// Windows still scheduled count too; otherwise opening an application twice before its windows
// appear would schedule a second set.
bool hasWindows(const SimDesktopState& state, std::int32_t pid)
{
    return !state.index.ownedBy(state.desktop, pid).empty()
        || std::any_of(state.launches.scheduledWindows.begin(), state.launches.scheduledWindows.end(),
                       [&](const SimScheduledWindow& s) { return s.window.ownerPID == pid; });
}

// The running process of the application, launched when there is none. An application opened
// while it has no window (just launched, or all closed) shows its windows to come.
std::int32_t open(SimDesktopState& state, const SimInstalledApplication& app)
{
    const auto& processes = state.desktop.processes;
    // A terminated process is passed over, so opening its application again starts a new process
    // beside the old record.
    const auto running = std::find_if(processes.begin(), processes.end(), [&](const SimProcess& p) {
        return !p.terminated && p.bundleIdentifier == app.bundleIdentifier;
    });
    std::int32_t pid = 0;
    if (running != processes.end()) {
        pid = running->pid;
    } else {
        pid = nextPID(state.desktop);
        state.desktop.processes.push_back(SimProcess{pid, app.bundleIdentifier, app.processName, simDate(state)});
        // The index gives positions in the process list, so it has to be refreshed once the list
        // has grown.
        state.index.invalidate();
    }
    if (!hasWindows(state, pid)) {
        // Each window is copied, so the application's own list stays unchanged and can serve the
        // next opening.
        for (SimWindow window : app.windowsOnOpen) {
            window.ownerPID = pid;
            state.launches.scheduledWindows.push_back({std::move(window), momentAfter(simNow(state), app.windowDelay)});
        }
    }
    return pid;
}

} // namespace

std::optional<QUrl> SimSystemWorkspace::urlForApplication(const QString& bundleIdentifier) const
{
    return desktop_->answer(QStringLiteral("NSWorkspace.URLForApplicationWithBundleIdentifier"),
                            [&](const SimDesktopState& state) -> std::optional<QUrl> {
                                for (const SimInstalledApplication& app : state.desktop.installedApplications) {
                                    if (!bundleIdentifier.isEmpty() && app.bundleIdentifier == bundleIdentifier) {
                                        return QUrl::fromLocalFile(app.path);
                                    }
                                }
                                return std::nullopt;
                            });
}

QString SimSystemWorkspace::displayName(const QString& path) const
{
    return desktop_->answer(QStringLiteral("NSFileManager.displayNameAtPath"), [&](const SimDesktopState& state) {
        const SimInstalledApplication* app = installedAt(state, path);
        // A path with no installed application falls back to its last component, so
        // "/tmp/Notes.txt" gives "Notes.txt".
        return app ? app->displayName : QFileInfo(path).fileName();
    });
}

void SimSystemWorkspace::openApplication(const QUrl& url, const platform::OpenConfiguration& configuration,
                                         platform::OpenApplicationCompletion completion)
{
    // Carries the result out of the state change so that the completion can run afterwards. When
    // answers is false, the completion is never called.
    struct Outcome {
        std::int32_t pid = 0;
        std::optional<SimOpenFailure> failure;
        bool answers = true;
    };
    const Outcome outcome =
        desktop_->answerChanging(QStringLiteral("NSWorkspace.openApplicationAtURL"), [&](SimDesktopState& state) {
            // Recorded before the checks, so requests that fail or stay unanswered are listed too.
            state.launches.requests.push_back({url, configuration.activates});
            // A URL that is not a local file is treated like a path with nothing installed at it.
            const SimInstalledApplication* app = url.isLocalFile() ? installedAt(state, url.toLocalFile()) : nullptr;
            if (!app) {
                return Outcome{0, SimOpenFailure{QStringLiteral("NSCocoaErrorDomain"), 260,
                                                 QStringLiteral("The application can’t be opened because it can’t be found.")}};
            }
            if (app->openFailure) {
                return Outcome{0, app->openFailure};
            }
            if (app->openNeverAnswers) {
                return Outcome{0, std::nullopt, false};
            }
            const std::int32_t pid = open(state, *app);
            if (configuration.activates) {
                // The front changes at once here; the scripted timing that activate follows is not
                // consulted.
                state.desktop.frontmostPID = pid;
            }
            return Outcome{pid, std::nullopt};
        });
    if (!outcome.answers) {
        return;
    }
    if (outcome.failure) {
        completion(std::nullopt, std::make_exception_ptr(platform::ErrorObject(
                                     outcome.failure->domain, outcome.failure->code, outcome.failure->description)));
        return;
    }
    // This is a second, separate read after the change, so the record already reflects an
    // activation made above.
    completion(runningApplication(outcome.pid), nullptr);
}

} // namespace sorvan::sim
