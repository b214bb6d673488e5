/*
 * Keeps one accessibility observer for each regular application that runs, and brings the set of
 * observers in line with the workspace. synchronize() is the entry point: it checks the trust,
 * detaches processes that are gone, then hands the new ones to registerProcess(), which subscribes
 * to the application element and goes on to its windows. The map observations_, keyed by process
 * identifier, is shared by these steps and by the observers' callback. The order matters in
 * several places: old observations go before new ones are made, and an observation is stored
 * before its observer is scheduled.
 */
#include "overview/monitor/WindowNotificationMonitor.h"

#include "foundation/CheckedConversion.h"
#include "foundation/Clock.h"
#include "platform/Accessibility.h"
#include "platform/SystemWorkspace.h"

#include <QUuid>

#include <algorithm>
#include <utility>

namespace sorvan {

namespace AXNotification = platform::AXNotification;

WindowNotificationMonitor::WindowNotificationMonitor(MainExecutor mainActor, const Clock& clock,
                                                     WorkspaceSpaceAccess identityAccess,
                                                     std::int32_t ownProcessIdentifier, QString logPath)
    : mainActor_(std::move(mainActor))
    , clock_(clock)
    , identityAccess_(std::move(identityAccess))
    , ownProcessIdentifier_(ownProcessIdentifier)
    , log_(std::move(logPath), ownProcessIdentifier, clock)
{
}

WindowNotificationMonitor::~WindowNotificationMonitor()
{
    // The observers' callbacks reach this monitor without holding it: take every observer off
    // the main actor and release it first, so that not even a notification already queued
    // there can arrive once the monitor is gone.
    for (const auto& [pid, observation] : observations_) {
        observation->observer->unschedule();
    }
    observations_.clear();
}

const std::vector<QString>& WindowNotificationMonitor::applicationNotifications()
{
    static const std::vector<QString> names{AXNotification::windowCreated, AXNotification::focusedWindowChanged,
                                            AXNotification::mainWindowChanged};
    return names;
}

const std::vector<QString>& WindowNotificationMonitor::windowNotifications()
{
    static const std::vector<QString> names{AXNotification::uiElementDestroyed,   AXNotification::moved,
                                            AXNotification::resized,              AXNotification::windowMoved,
                                            AXNotification::windowResized,        AXNotification::windowMiniaturized,
                                            AXNotification::windowDeminiaturized, AXNotification::titleChanged};
    return names;
}

void WindowNotificationMonitor::synchronize()
{
    mainActor_.requireCurrent("WindowNotificationMonitor::synchronize");
    const platform::WindowSystem& system = identityAccess_.system;
    const bool trusted = system.accessibility->isProcessTrusted();
    // The optional starts empty, and an empty optional differs from both true and false, so the
    // first call logs the trust whatever it is.
    if (permissionWasAvailable_ != trusted) {
        writeLogRecord(QStringLiteral("permission"), std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                       QStringLiteral("AXIsProcessTrusted=") + (trusted ? QStringLiteral("true") : QStringLiteral("false")));
    }
    permissionWasAvailable_ = trusted;
    if (!trusted) {
        // This empties observations_, so once the trust returns each running application counts as
        // new and is registered afresh.
        detachAll();
        return;
    }

    std::vector<LiveProcessIdentity> running;
    for (const platform::RunningApplication& app : system.workspace->runningApplications()) {
        // A record of an application that has just quit may still be listed: it has nothing
        // left to observe.
        if (app.activationPolicy != platform::ApplicationActivationPolicy::regular
            || app.processIdentifier == ownProcessIdentifier_ || !app.bundleIdentifier || app.isTerminated) {
            continue;
        }
        LiveProcessIdentity identity{*app.bundleIdentifier, app.processIdentifier, app.launchDate};
        if (std::find(running.begin(), running.end(), identity) == running.end()) {
            running.push_back(std::move(identity));
        }
    }

    // Collected first and detached afterwards, because detach() erases from the map this loop is
    // walking.
    std::vector<std::int32_t> ended;
    for (const auto& [pid, observation] : observations_) {
        // Compares the whole identity, not just the process identifier. If process 500 quits and
        // another application starts as 500, the old observation does not match and is detached;
        // the loop that registers then finds 500 free. Registering first would see 500 as taken
        // and skip the new process.
        if (std::find(running.begin(), running.end(), observation->process) == running.end()) {
            ended.push_back(pid);
        }
    }
    for (const std::int32_t pid : ended) {
        detach(pid);
    }
    for (const LiveProcessIdentity& identity : running) {
        // The identifier alone is enough here, since observations that belong to another identity
        // were detached just before. A process whose observer could not be created has no entry
        // and so gets another try.
        if (observations_.count(identity.processIdentifier) == 0) {
            registerProcess(identity);
        }
    }
}

void WindowNotificationMonitor::detachAll()
{
    mainActor_.requireCurrent("WindowNotificationMonitor::detachAll");
    // The identifiers are copied out because each detach() erases its entry from the map.
    std::vector<std::int32_t> pids;
    for (const auto& [pid, observation] : observations_) {
        pids.push_back(pid);
    }
    for (const std::int32_t pid : pids) {
        detach(pid);
    }
}

void WindowNotificationMonitor::detach(std::int32_t processIdentifier)
{
    const auto it = observations_.find(processIdentifier);
    if (it == observations_.end()) {
        return;
    }
    // Takes the observation out of the map but keeps it alive to the end of this method: its
    // observer must still be unscheduled and its process logged. From the erase on, a lookup no
    // longer finds it, and references to it held by a caller end with this call.
    const std::unique_ptr<ProcessObservation> observation = std::move(it->second);
    observations_.erase(it);
    observation->observer->unschedule();
    writeLogRecord(QStringLiteral("detached"), observation->process);
}

void WindowNotificationMonitor::registerProcess(const LiveProcessIdentity& process)
{
    platform::Accessibility& accessibility = *identityAccess_.system.accessibility;
    platform::AccessibilityObserver observer;
    // The observer callback. It holds no reference to the monitor: the monitor unschedules
    // and releases its observers before it goes, after which nothing is delivered.
    const platform::AXError created = accessibility.createObserver(
        process.processIdentifier,
        [this](const platform::AccessibilityObserverObject& source, const platform::AccessibilityElement& element,
               const QString& name) { handleNotification(source, element, name); },
        observer);
    // Written before the result is checked, so that a failed attempt also leaves a record with its
    // code.
    writeLogRecord(QStringLiteral("observer"), process, std::nullopt, std::nullopt, created);
    if (created != platform::AXErrorCode::success || !observer) {
        return;  // the next synchronisation tries again
    }
    platform::AccessibilityElement application = accessibility.createApplication(process.processIdentifier);
    // A timeout that cannot be set is logged but does not stop the observation.
    if (const platform::AXError timeout = application->setMessagingTimeout(messagingTimeout);
        timeout != platform::AXErrorCode::success) {
        writeLogRecord(QStringLiteral("timeout"), process, std::nullopt, std::nullopt, timeout);
    }
    auto made = std::make_unique<ProcessObservation>(ProcessObservation{process, observer, application, {}});
    // Stays valid after the move into the map, since only the pointer changes hands and the object
    // remains where it is.
    ProcessObservation& observation = *made;
    observations_[process.processIdentifier] = std::move(made);
    // The observation must already be in the map: handleNotification() finds it there by its
    // observer and drops a notification whose observer it cannot find.
    observer->schedule(mainActor_.executor());
    for (const QString& name : applicationNotifications()) {
        subscribe(observation, observation.application, name, std::nullopt);
    }
    // Listed after the subscription to new windows, so that a window opened in between is either
    // in the list or announced. One that arrives both ways is subscribed to once, because
    // registerWindow() skips known elements.
    readWindows(observation);
}

void WindowNotificationMonitor::subscribe(ProcessObservation& observation, const platform::AccessibilityElement& element,
                                          const QString& name, std::optional<std::uint32_t> windowID)
{
    // The uptime is in seconds, so a call that takes 0.25 is logged as elapsedMs=250. A duration
    // that cannot be converted to an integer is logged as 0. A refused subscription only leaves
    // its code in the record, and the caller goes on with the next name.
    const double started = clock_.uptime();
    const platform::AXError result = observation.observer->addNotification(element, name);
    const double elapsedMs = (clock_.uptime() - started) * 1000.0;
    const QString scope = windowID ? QStringLiteral("window") : QStringLiteral("application");
    writeLogRecord(QStringLiteral("registration"), observation.process, windowID, name, result,
                   QStringLiteral("scope=%1; elapsedMs=%2")
                       .arg(scope)
                       .arg(checkedIntegral<std::int64_t>(elapsedMs).value_or(0)));
}

std::optional<std::uint32_t>
WindowNotificationMonitor::readWindowNumber(const platform::AccessibilityElement& element,
                                            std::int32_t processIdentifier,
                                            std::vector<WorkspaceSpaceDiagnostic>* diagnostics) const
{
    const WorkspaceSpaceReadBatch batch{QUuid::createUuid(), clock_.now()};
    WorkspaceSpaceRead<std::uint32_t> read =
        identityAccess_.verifyAccessibilityWindow(element, processIdentifier, batch);
    // The caller may pass null when it does not need the reasons for a failed read, as
    // handleNotification() does; registerWindow() passes a list and logs it.
    if (diagnostics) {
        *diagnostics = std::move(read.diagnostics);
    }
    return read.value;
}

// Answers twice: running tells whether the process is there, the result gives its launch date. An
// empty result alone is ambiguous, since the process may be gone or may be listed without a date,
// so a caller that needs the difference must look at running.
std::optional<QDateTime> WindowNotificationMonitor::runningLaunchDate(std::int32_t processIdentifier,
                                                                      bool& running) const
{
    const std::optional<platform::RunningApplication> app =
        identityAccess_.system.workspace->runningApplication(processIdentifier);
    running = app && !app->isTerminated;
    return running ? app->launchDate : std::nullopt;
}

void WindowNotificationMonitor::writeLogRecord(const QString& record, const std::optional<LiveProcessIdentity>& process,
                                               std::optional<std::uint32_t> windowID,
                                               const std::optional<QString>& notification,
                                               std::optional<std::int32_t> axError,
                                               const std::optional<QString>& detail)
{
    log_.write({record, process, windowID, notification, axError, detail});
}

} // namespace sorvan
