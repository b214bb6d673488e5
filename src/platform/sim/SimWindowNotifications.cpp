#include "platform/sim/SimWindowNotifications.h"

#include "platform/AccessibilityObserver.h"
#include "platform/sim/SimAccessibilityElement.h"
#include "platform/sim/SimAccessibilityModel.h"
#include "platform/sim/SimAccessibilityObserver.h"
#include "platform/sim/SimDesktop.h"

#include <asio/any_io_executor.hpp>
#include <asio/post.hpp>

#include <algorithm>
#include <map>

namespace sorvan::sim {

namespace AXNotification = platform::AXNotification;

namespace {

template <typename Facts>
auto* findWindow(Facts& list, std::uint32_t number)
{
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& w) { return w.number == number; });
    return it == list.end() ? nullptr : &*it;
}

// An application's focused and main window: its frontmost window that is not minimised.
template <typename Facts>
std::map<std::int32_t, std::uint32_t> frontWindows(const Facts& list)
{
    std::map<std::int32_t, std::uint32_t> fronts;
    for (const auto& w : list) {
        if (!w.minimized) {
            fronts.try_emplace(w.pid, w.number);
        }
    }
    return fronts;
}

} // namespace

SimWindowNotifications::SimWindowNotifications(const SimDesktopState& state, std::weak_ptr<SimDesktop> desktop)
    : watched_(!state.observers.observers.empty())
    , desktop_(std::move(desktop))
{
    if (watched_) {
        before_ = facts(state);
    }
}

std::vector<SimWindowNotifications::WindowFacts> SimWindowNotifications::facts(const SimDesktopState& state)
{
    std::vector<WindowFacts> list;
    for (const SimWindow& w : state.desktop.windows) {
        // A window whose element the application dropped is gone as far as its elements go.
        if (state.accessibility.withdrawnWindows.count(w.number) == 0) {
            list.push_back({w.number, w.ownerPID, w.bounds, w.minimized, w.title});
        }
    }
    return list;
}

std::vector<SimWindowNotifications::Notification>
SimWindowNotifications::changes(const std::vector<WindowFacts>& after) const
{
    std::vector<Notification> list;
    for (const WindowFacts& now : after) {
        const WindowFacts* was = findWindow(before_, now.number);
        if (!was) {
            list.push_back({now.pid, now.number, AXNotification::windowCreated});
            continue;
        }
        if (!(was->bounds.origin == now.bounds.origin)) {
            list.push_back({now.pid, now.number, AXNotification::moved});
        }
        if (!(was->bounds.size == now.bounds.size)) {
            list.push_back({now.pid, now.number, AXNotification::resized});
        }
        if (was->minimized != now.minimized) {
            list.push_back({now.pid, now.number,
                            now.minimized ? AXNotification::windowMiniaturized : AXNotification::windowDeminiaturized});
        }
        if (was->title != now.title) {
            list.push_back({now.pid, now.number, AXNotification::titleChanged});
        }
    }
    for (const WindowFacts& was : before_) {
        if (!findWindow(after, was.number)) {
            list.push_back({was.pid, was.number, AXNotification::uiElementDestroyed});
        }
    }
    const auto frontsBefore = frontWindows(before_);
    for (const auto& [pid, number] : frontWindows(after)) {
        const auto it = frontsBefore.find(pid);
        if (it == frontsBefore.end() || it->second != number) {
            list.push_back({pid, number, AXNotification::focusedWindowChanged});
            list.push_back({pid, number, AXNotification::mainWindowChanged});
        }
    }
    return list;
}

void SimWindowNotifications::post(SimDesktopState& state) const
{
    if (!watched_) {
        return;
    }
    for (const Notification& notification : changes(facts(state))) {
        queue(state, notification);
    }
}

void SimWindowNotifications::queue(SimDesktopState& state, const Notification& notification) const
{
    platform::AccessibilityElement element;
    for (const auto& [id, record] : state.observers.observers) {
        if (record.pid != notification.pid || !record.executor) {
            continue;
        }
        const bool subscribed =
            std::any_of(record.subscriptions.begin(), record.subscriptions.end(), [&](const SimObserverSubscription& s) {
                if (s.notification != notification.name) {
                    return false;
                }
                if (!s.window) {
                    return true;  // the application hears its windows
                }
                if (*s.window != notification.window) {
                    return false;
                }
                // A gone window's subscriptions hear that it went; otherwise the subscribed
                // element must still name the window (not replaced, not withdrawn).
                return notification.name == AXNotification::uiElementDestroyed
                    || SimAccessibilityModel(state, *s.element).windowNumber() == s.window;
            });
        if (!subscribed) {
            continue;
        }
        if (!element) {
            element = std::make_shared<SimAccessibilityElement>(desktop_, notification.pid,
                                                                SimAccessibilityElement::Window{notification.window});
        }
        asio::post(*record.executor, [observer = record.observer, schedule = record.schedule, element,
                                      name = notification.name, window = notification.window] {
            if (const auto live = observer.lock()) {
                live->deliver(schedule, element, name, window);
            }
        });
    }
}

} // namespace sorvan::sim
