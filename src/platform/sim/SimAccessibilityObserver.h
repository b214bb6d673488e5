#pragma once

#include "platform/AccessibilityObserver.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace sorvan::sim {

class SimDesktop;

// An observer of the simulated accessibility interface. The desktop keeps its subscriptions
// and scheduling (SimObserverState) and queues a notification to its executor when a change
// of the model concerns a subscribed element; the queued call re-checks, when it runs, that
// the observer, its scheduling and the subscription still stand, so nothing reaches the
// callback after any of them ended.
class SimAccessibilityObserver final : public platform::AccessibilityObserverObject {
public:
    SimAccessibilityObserver(std::weak_ptr<SimDesktop> desktop, std::int32_t pid,
                             platform::AccessibilityObserverCallback callback);
    ~SimAccessibilityObserver() override;

    SimAccessibilityObserver(const SimAccessibilityObserver&) = delete;
    SimAccessibilityObserver& operator=(const SimAccessibilityObserver&) = delete;

    // Enters the observer into the desktop's model under the given number.
    void attach(std::uint64_t id) { id_ = id; }

    platform::AXError addNotification(const platform::AccessibilityElement& element,
                                      const QString& notification) override;
    platform::AXError removeNotification(const platform::AccessibilityElement& element,
                                         const QString& notification) override;
    void schedule(const asio::any_io_executor& executor) override;
    void unschedule() override;

    std::int32_t pid() const { return pid_; }

    // Runs on the executor: calls the callback when the scheduling the notification was
    // queued under and a subscription to it (for the window, or none for the application)
    // still stand.
    void deliver(std::uint64_t schedule, const platform::AccessibilityElement& element, const QString& notification,
                 std::optional<std::uint32_t> window) const;

private:
    std::weak_ptr<SimDesktop> desktop_;
    std::int32_t pid_;
    platform::AccessibilityObserverCallback callback_;
    std::uint64_t id_ = 0;
};

} // namespace sorvan::sim
