#pragma once

#include "platform/AccessibilityElement.h"

#include <QString>

#include <functional>
#include <memory>

// Declared only: the accessibility header is included widely, Asio's executor header is heavy.
namespace asio {
class any_io_executor;
}

namespace sorvan::platform {

// Names of the notifications an observer can subscribe to.
namespace AXNotification {
inline const QString windowCreated = QStringLiteral("AXWindowCreated");
inline const QString focusedWindowChanged = QStringLiteral("AXFocusedWindowChanged");
inline const QString mainWindowChanged = QStringLiteral("AXMainWindowChanged");
inline const QString uiElementDestroyed = QStringLiteral("AXUIElementDestroyed");
inline const QString moved = QStringLiteral("AXMoved");
inline const QString resized = QStringLiteral("AXResized");
inline const QString windowMoved = QStringLiteral("AXWindowMoved");
inline const QString windowResized = QStringLiteral("AXWindowResized");
inline const QString windowMiniaturized = QStringLiteral("AXWindowMiniaturized");
inline const QString windowDeminiaturized = QStringLiteral("AXWindowDeminiaturized");
inline const QString titleChanged = QStringLiteral("AXTitleChanged");
} // namespace AXNotification

class AccessibilityObserverObject;

// One observer of one process's notifications. Null stands for "no observer".
using AccessibilityObserver = std::shared_ptr<AccessibilityObserverObject>;

// Called with the observer that received the notification, the element it concerns (for a
// window's notification, an element equal to the window's) and the notification's name.
using AccessibilityObserverCallback = std::function<void(
    const AccessibilityObserverObject& observer, const AccessibilityElement& element, const QString& notification)>;

// An observer of the notifications of one process's elements, with its callback. Nothing is
// delivered until the observer is scheduled on an executor (the platform's run-loop source on
// the main run loop); then each notification of a subscribed element is queued there and
// calls the callback when it runs.
//
// The guarantee callers build on: once a subscription is removed, the observer unscheduled
// or the observer destroyed, no notification reaches the callback any more, not even one
// that was already queued. So an owner that unschedules (or drops) its observers on its
// executor before it goes can let the callback reach it without a reference.
class AccessibilityObserverObject {
public:
    virtual ~AccessibilityObserverObject() = default;

    // Subscribes to the notification on the element (an application element also receives
    // it for the application's windows). notificationAlreadyRegistered when subscribed
    // already; messages the application, so it may wait up to the element's time-out.
    virtual AXError addNotification(const AccessibilityElement& element, const QString& notification) = 0;
    // notificationNotRegistered when there was no such subscription.
    virtual AXError removeNotification(const AccessibilityElement& element, const QString& notification) = 0;

    // Delivery on executor from now on (replacing an earlier one), and none after unschedule.
    virtual void schedule(const asio::any_io_executor& executor) = 0;
    virtual void unschedule() = 0;
};

} // namespace sorvan::platform
