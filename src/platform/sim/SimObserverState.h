#pragma once

#include "platform/AccessibilityElement.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace asio {
class any_io_executor;
}

namespace sorvan::sim {

class SimAccessibilityElement;
class SimAccessibilityObserver;

// One subscription of an observer: the element as subscribed, the notification, and the
// window the element named then (none: the application, which also hears its windows).
struct SimObserverSubscription {
    std::shared_ptr<const SimAccessibilityElement> element;
    QString notification;
    std::optional<std::uint32_t> window;
};

// What the model keeps of one observer. `schedule` counts every (un)scheduling, so a
// notification queued under an earlier one is not delivered.
struct SimObserverRecord {
    std::int32_t pid = 0;
    std::weak_ptr<SimAccessibilityObserver> observer;
    // Where notifications go; null while unscheduled. Held through a pointer so that the
    // model's header does without Asio's.
    std::shared_ptr<const asio::any_io_executor> executor;
    std::uint64_t schedule = 0;
    std::vector<SimObserverSubscription> subscriptions;
};

// The observers of the simulated accessibility interface, and the failures scripted for them.
struct SimObserverState {
    std::map<std::uint64_t, SimObserverRecord> observers;
    std::uint64_t nextID = 1;
    std::map<std::int32_t, platform::AXError> creationErrors;  // by process
    std::map<QString, platform::AXError> subscriptionErrors;   // by notification
};

} // namespace sorvan::sim
