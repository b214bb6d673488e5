#pragma once

#include "foundation/MainExecutor.h"
#include "overview/monitor/WindowNotificationLog.h"
#include "overview/monitor/WindowNotificationMonitoring.h"
#include "platform/AccessibilityObserver.h"
#include "system/spaces/WorkspaceSpaceAccess.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace sorvan {

class Clock;

// Watches every running regular application but this program through the accessibility
// interface: one observer per process, three notifications on its application element and
// eight on each of its windows. Each notification is resolved to its window's number,
// reported through onEvent at once (no debouncing) and, like every step, written to the
// window notification log. Main actor only: its operations report a call from elsewhere with
// std::logic_error, and it must be destroyed there.
//
// Destroying the monitor unschedules and releases every observer before anything else goes,
// so no notification reaches it afterwards, not even one already queued on the main actor:
// the observers' callbacks reach the monitor without holding it.
class WindowNotificationMonitor final : public WindowNotificationMonitoring {
public:
    // Set on every element the monitor subscribes to, so that a hanging application holds
    // the main actor a quarter of a second at most.
    static constexpr float messagingTimeout = 0.25F;

    // identityAccess: the Space access whose window system the monitor observes and through
    // which it reads a window element's number. logPath: the log file (under the user's Logs
    // folder in the program). ownProcessIdentifier: this program, never observed.
    WindowNotificationMonitor(MainExecutor mainActor, const Clock& clock, WorkspaceSpaceAccess identityAccess,
                              std::int32_t ownProcessIdentifier, QString logPath);
    ~WindowNotificationMonitor() override;

    WindowNotificationMonitor(const WindowNotificationMonitor&) = delete;
    WindowNotificationMonitor& operator=(const WindowNotificationMonitor&) = delete;

    const EventHandler& onEvent() const override { return onEvent_; }
    void setOnEvent(EventHandler handler) override { onEvent_ = std::move(handler); }

    // Logs the trust at the first call and when it changed; without trust detaches all.
    // Otherwise detaches the processes that quit or were relaunched and observes the new ones.
    void synchronize() override;
    void detachAll() override;
    std::optional<WorkspaceRect> readBounds(const WindowNotificationEvent& event) override;

    // The subscriptions, in the order they are made.
    static const std::vector<QString>& applicationNotifications();
    static const std::vector<QString>& windowNotifications();

private:
    struct WindowEntry {
        platform::AccessibilityElement element;
        std::optional<std::uint32_t> id;
    };
    // One observed process, as it was when its observation began.
    struct ProcessObservation {
        LiveProcessIdentity process;
        platform::AccessibilityObserver observer;
        platform::AccessibilityElement application;
        std::vector<WindowEntry> windows;  // those subscribed to, in order
    };

    void registerProcess(const LiveProcessIdentity& process);
    void readWindows(ProcessObservation& observation);
    void registerWindow(const platform::AccessibilityElement& element, ProcessObservation& observation);
    void handleNotification(const platform::AccessibilityObserverObject& observer,
                            const platform::AccessibilityElement& element, const QString& name);
    void detach(std::int32_t processIdentifier);
    // Subscribes and writes the "registration" record with the call's duration.
    void subscribe(ProcessObservation& observation, const platform::AccessibilityElement& element,
                   const QString& name, std::optional<std::uint32_t> windowID);
    std::optional<std::uint32_t> readWindowNumber(const platform::AccessibilityElement& element,
                                                  std::int32_t processIdentifier,
                                                  std::vector<WorkspaceSpaceDiagnostic>* diagnostics) const;
    std::optional<QDateTime> runningLaunchDate(std::int32_t processIdentifier, bool& running) const;
    void writeLogRecord(const QString& record, const std::optional<LiveProcessIdentity>& process,
                        std::optional<std::uint32_t> windowID = std::nullopt,
                        const std::optional<QString>& notification = std::nullopt,
                        std::optional<std::int32_t> axError = std::nullopt,
                        const std::optional<QString>& detail = std::nullopt);

    MainExecutor mainActor_;
    const Clock& clock_;
    WorkspaceSpaceAccess identityAccess_;
    std::int32_t ownProcessIdentifier_;
    EventHandler onEvent_;
    // By process identifier; held by pointer so an observation stays put while it is used.
    std::map<std::int32_t, std::unique_ptr<ProcessObservation>> observations_;
    WindowNotificationLog log_;
    std::optional<bool> permissionWasAvailable_;
};

} // namespace sorvan
