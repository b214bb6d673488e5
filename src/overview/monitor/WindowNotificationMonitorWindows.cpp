/*
 * Adds windows to an observation and handles the notifications its observer delivers. A
 * notification is matched to its observation, checked against the running process, resolved to a
 * window number and logged; then the list of windows is updated, and last the event goes to
 * onEvent_. readWindows() passes an application's window list to registerWindow(), which
 * subscribes to the windows not yet known. Both serve the first registration as well as later
 * notifications about new, focused or main windows.
 */
#include "overview/monitor/WindowNotificationMonitor.h"

#include "platform/Accessibility.h"

#include <algorithm>
#include <utility>

namespace sorvan {

namespace AXNotification = platform::AXNotification;

void WindowNotificationMonitor::readWindows(ProcessObservation& observation)
{
    std::optional<platform::AccessibilityValue> value;
    const platform::AXError result = observation.application->copyAttributeValue(platform::AXAttribute::windows, value);
    const std::optional<std::vector<platform::AccessibilityElement>> elements =
        result == platform::AXErrorCode::success && value ? value->elements() : std::nullopt;
    // Reached when the call failed, gave no value or gave one without elements. An application
    // with no windows is a different case: its empty list is logged as an inventory with count=0.
    if (!elements) {
        const QString type = value ? QString::number(value->typeID()) : QStringLiteral("nil");
        writeLogRecord(QStringLiteral("read-windows"), observation.process, std::nullopt, std::nullopt, result,
                       QStringLiteral("AXWindows type=") + type);
        return;
    }
    writeLogRecord(QStringLiteral("inventory"), observation.process, std::nullopt, std::nullopt, std::nullopt,
                   QStringLiteral("AXWindows count=%1").arg(elements->size()));
    for (const platform::AccessibilityElement& element : *elements) {
        registerWindow(element, observation);
    }
}

void WindowNotificationMonitor::registerWindow(const platform::AccessibilityElement& element,
                                               ProcessObservation& observation)
{
    // Makes repeated calls harmless: each focus change leads here again, and without this test the
    // window would be listed and subscribed to once more.
    const bool known = std::any_of(observation.windows.begin(), observation.windows.end(),
                                   [&](const WindowEntry& entry) { return platform::elementsEqual(entry.element, element); });
    if (known) {
        return;
    }
    std::vector<WorkspaceSpaceDiagnostic> diagnostics;
    const std::optional<std::uint32_t> number =
        readWindowNumber(element, observation.process.processIdentifier, &diagnostics);
    if (!number) {
        // Not remembered: a later window notification or window list tries again.
        for (const WorkspaceSpaceDiagnostic& diagnostic : diagnostics) {
            const std::optional<std::int32_t> code = diagnostic.code && std::in_range<std::int32_t>(*diagnostic.code)
                ? std::optional<std::int32_t>(static_cast<std::int32_t>(*diagnostic.code))
                : std::nullopt;
            writeLogRecord(QStringLiteral("identity"), observation.process, std::nullopt, std::nullopt, code,
                           diagnostic.logText());
        }
        return;
    }
    element->setMessagingTimeout(messagingTimeout);  // a failure changes nothing that follows
    // Only windows with a number get this far, so each entry has one for readBounds() and
    // handleNotification() to use.
    observation.windows.push_back({element, number});
    for (const QString& name : windowNotifications()) {
        subscribe(observation, element, name, number);
    }
}

void WindowNotificationMonitor::handleNotification(const platform::AccessibilityObserverObject& observer,
                                                   const platform::AccessibilityElement& element, const QString& name)
{
    const auto found = std::find_if(observations_.begin(), observations_.end(),
                                    [&](const auto& entry) { return entry.second->observer.get() == &observer; });
    if (found == observations_.end()) {
        return;
    }
    ProcessObservation& observation = *found->second;
    const LiveProcessIdentity process = observation.process;
    bool running = false;
    const std::optional<QDateTime> launchDate = runningLaunchDate(process.processIdentifier, running);
    // Both tests are needed. A process that is gone gives an empty date, which would equal the
    // stored one if the process was observed without a launch date. A notification from a process
    // that quit or was replaced ends its observation and is not passed on.
    if (!running || launchDate != process.launchDate) {
        detach(process.processIdentifier);
        return;
    }

    std::optional<std::uint32_t> windowID;
    // The number remembered at registration comes first. That matters most for a destroyed window,
    // whose element can no longer be relied on to give it.
    const auto entry = std::find_if(observation.windows.begin(), observation.windows.end(), [&](const WindowEntry& w) {
        return w.id && platform::elementsEqual(w.element, element);
    });
    if (entry != observation.windows.end()) {
        windowID = entry->id;
    } else {
        windowID = readWindowNumber(element, process.processIdentifier, nullptr);
    }
    writeLogRecord(QStringLiteral("received"), process, windowID, name);

    if (name == AXNotification::uiElementDestroyed) {
        // Must come after the lookup above, which needs the entry; windowID is a copy and survives
        // the erasure.
        std::erase_if(observation.windows,
                      [&](const WindowEntry& w) { return platform::elementsEqual(w.element, element); });
    } else if (name == AXNotification::windowCreated || name == AXNotification::focusedWindowChanged
               || name == AXNotification::mainWindowChanged) {
        // With a number, this one window is registered. Without one, the application's whole list
        // is read again, which gives each window not yet known another try.
        if (windowID) {
            registerWindow(element, observation);
        } else {
            readWindows(observation);
        }
    }
    // Comes last because the handler may call back into the monitor, for example detachAll(),
    // which destroys the observation. Nothing after the call may use it, and the event is built
    // from copies.
    if (onEvent_) {
        // A copy: the handler may replace itself.
        const EventHandler handler = onEvent_;
        handler(WindowNotificationEvent{process, windowID, name});
    }
}

} // namespace sorvan
