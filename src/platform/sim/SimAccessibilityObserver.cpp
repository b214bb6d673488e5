/*
 * Keeps an observer's subscriptions and scheduling in the desktop's state instead of in the
 * object, which holds only its number, process and callback. Each operation looks the record up
 * again by that number inside a desktop call, so a record that is no longer there is an ordinary
 * outcome. Scheduling and unscheduling both move a counter on, and delivery compares it with the
 * value a notification was queued under. The callback runs only after that check has returned.
 */
#include "platform/sim/SimAccessibilityObserver.h"

#include "platform/sim/SimAccessibilityMessage.h"
#include "platform/sim/SimDesktop.h"

#include <asio/any_io_executor.hpp>

#include <algorithm>

namespace sorvan::sim {

using platform::AXError;
namespace AXErrorCode = platform::AXErrorCode;

SimAccessibilityObserver::SimAccessibilityObserver(std::weak_ptr<SimDesktop> desktop, std::int32_t pid,
                                                   platform::AccessibilityObserverCallback callback)
    : desktop_(std::move(desktop))
    , pid_(pid)
    , callback_(std::move(callback))
{
}

SimAccessibilityObserver::~SimAccessibilityObserver()
{
    const auto desktop = desktop_.lock();
    // A number of 0 means attach() has not given this observer a record, so there is nothing to
    // erase; the same holds once the desktop itself is gone.
    if (id_ == 0 || !desktop) {
        return;
    }
    desktop->answerChanging(QStringLiteral("AXObserverRelease"), [&](SimDesktopState& state) {
        return state.observers.observers.erase(id_);
    });
}

AXError SimAccessibilityObserver::addNotification(const platform::AccessibilityElement& element,
                                                  const QString& notification)
{
    const auto desktop = desktop_.lock();
    const auto simElement = std::dynamic_pointer_cast<const SimAccessibilityElement>(element);
    // The element must come from this same desktop and belong to the observed process. The cast
    // gives null for a null element or another implementation's element, and that ends here too,
    // before the desktop is asked anything.
    if (!desktop || !simElement || simElement->desktop().lock() != desktop || simElement->pid() != pid_
        || notification.isEmpty()) {
        return AXErrorCode::illegalArgument;
    }
    const auto& target = simElement->target();
    const bool application = std::holds_alternative<SimAccessibilityElement::Application>(target);
    if (!application && !std::holds_alternative<SimAccessibilityElement::Window>(target)
        && !std::holds_alternative<SimAccessibilityElement::Remote>(target)) {
        return AXErrorCode::notificationUnsupported;
    }
    return messageApplication(
        *simElement, QStringLiteral("AXObserverAddNotification"), notification, [&](SimAccessibilityModel& model) {
            SimDesktopState& state = model.state();
            // A scripted answer comes before the record and duplicate checks and returns at once,
            // so a scripted notification is never added to the subscriptions.
            if (const auto scripted = state.observers.subscriptionErrors.find(notification);
                scripted != state.observers.subscriptionErrors.end()) {
                return scripted->second;
            }
            const auto record = state.observers.observers.find(id_);
            if (record == state.observers.observers.end()) {
                return AXErrorCode::invalidUIElementObserver;
            }
            auto& subscriptions = record->second.subscriptions;
            // Duplicates are judged by the model's equality, not by pointer: two element objects
            // for the same window count as one subscription per notification. Each stored element
            // needs a model of its own, because the comparison starts from the model's element.
            const bool known = std::any_of(subscriptions.begin(), subscriptions.end(), [&](const auto& subscription) {
                return subscription.notification == notification
                    && SimAccessibilityModel(state, *subscription.element).sameElement(*simElement);
            });
            if (known) {
                return AXErrorCode::notificationAlreadyRegistered;
            }
            // An application's subscription is stored without a window, which deliver() takes as a
            // match for whichever window the notification concerns. Other subscriptions keep the
            // window's number, taken now.
            subscriptions.push_back(
                {simElement, notification, application ? std::nullopt : model.windowNumber()});
            return AXErrorCode::success;
        });
}

AXError SimAccessibilityObserver::removeNotification(const platform::AccessibilityElement& element,
                                                     const QString& notification)
{
    const auto desktop = desktop_.lock();
    const auto* simElement = dynamic_cast<const SimAccessibilityElement*>(element.get());
    if (!desktop || !simElement) {
        return AXErrorCode::illegalArgument;
    }
    return desktop->answerChanging(QStringLiteral("AXObserverRemoveNotification"), [&](SimDesktopState& state) {
        const auto record = state.observers.observers.find(id_);
        if (record == state.observers.observers.end()) {
            return AXErrorCode::invalidUIElementObserver;
        }
        // The element passed in need not be the object that was subscribed, only equal to it.
        // Erasing nothing is how an unknown subscription is noticed.
        const auto removed = std::erase_if(record->second.subscriptions, [&](const auto& subscription) {
            return subscription.notification == notification
                && SimAccessibilityModel(state, *subscription.element).sameElement(*simElement);
        });
        return removed == 0 ? AXErrorCode::notificationNotRegistered : AXErrorCode::success;
    });
}

void SimAccessibilityObserver::schedule(const asio::any_io_executor& executor)
{
    if (const auto desktop = desktop_.lock()) {
        auto held = std::make_shared<const asio::any_io_executor>(executor);
        desktop->answerChanging(QStringLiteral("CFRunLoopAddSource"), [&](SimDesktopState& state) {
            const auto record = state.observers.observers.find(id_);
            if (record != state.observers.observers.end()) {
                record->second.executor = std::move(held);
                // Makes deliveries queued under the earlier scheduling stale, even if an executor
                // is set again by the time they run. If the counter stands at 4 when a
                // notification is queued, unscheduling makes it 5 and rescheduling 6, so the
                // queued 4 no longer matches and is dropped.
                ++record->second.schedule;
            }
            return 0;
        });
    }
}

void SimAccessibilityObserver::unschedule()
{
    if (const auto desktop = desktop_.lock()) {
        desktop->answerChanging(QStringLiteral("CFRunLoopRemoveSource"), [&](SimDesktopState& state) {
            const auto record = state.observers.observers.find(id_);
            if (record != state.observers.observers.end()) {
                record->second.executor.reset();
                ++record->second.schedule;
            }
            return 0;
        });
    }
}

void SimAccessibilityObserver::deliver(std::uint64_t schedule, const platform::AccessibilityElement& element,
                                       const QString& notification, std::optional<std::uint32_t> window) const
{
    const auto desktop = desktop_.lock();
    if (!desktop) {
        return;
    }
    const bool stands = desktop->answer(QStringLiteral("AXObserverCallback"), [&](const SimDesktopState& state) {
        const auto record = state.observers.observers.find(id_);
        if (record == state.observers.observers.end() || !record->second.executor
            || record->second.schedule != schedule) {
            return false;
        }
        const auto& subscriptions = record->second.subscriptions;
        return std::any_of(subscriptions.begin(), subscriptions.end(), [&](const SimObserverSubscription& s) {
            // A subscription with a window matches only that number, so a notification queued
            // without a window reaches only subscriptions that have none.
            return s.notification == notification && (!s.window || s.window == window);
        });
    });
    if (stands) {
        // Called after the desktop call has returned, so the callback can itself add or remove
        // subscriptions without nesting inside that call.
        callback_(*this, element, notification);
    }
}

} // namespace sorvan::sim
