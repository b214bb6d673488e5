/*
 * Works out which accessibility notifications a change to the desktop causes and posts them to the
 * subscribed observers. An object is made before the change and records the windows as they were,
 * either all at once or one by one as willChange names them. After the change, post compares that
 * record with the new state and queues a delivery for each matching observer. The old facts must
 * be noted before a window is altered, or the difference is lost. Without observers at
 * construction, noting and posting do nothing.
 */
#include "platform/sim/SimWindowNotifications.h"

#include "platform/AccessibilityObserver.h"
#include "platform/sim/SimAccessibilityElement.h"
#include "platform/sim/SimAccessibilityModel.h"
#include "platform/sim/SimAccessibilityObserver.h"
#include "platform/sim/SimDesktop.h"

#include <asio/any_io_executor.hpp>
#include <asio/post.hpp>

#include <algorithm>

namespace sorvan::sim {

namespace AXNotification = platform::AXNotification;

namespace {

// Serves both window facts and noted windows, as both carry a number. The pointer leads into the
// list and is good only until the list changes.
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
            // The first window met for a pid is kept, so the list must run front to back. With
            // windows 5 (minimised), 8 and 9 of one application, the result is 8.
            fronts.try_emplace(w.pid, w.number);
        }
    }
    return fronts;
}

bool withdrawn(const SimDesktopState& state, std::uint32_t number)
{
    return state.accessibility.withdrawnWindows.count(number) != 0;
}

} // namespace

SimWindowNotifications::SimWindowNotifications(const SimDesktopState& state, std::weak_ptr<SimDesktop> desktop,
                                               Reach reach)
    : watched_(!state.observers.observers.empty())
    , reach_(reach)
    , desktop_(std::move(desktop))
{
    if (watched_ && reach_ == Reach::everyWindow) {
        before_ = facts(state);
    }
}

std::vector<SimWindowNotifications::WindowFacts> SimWindowNotifications::facts(const SimDesktopState& state)
{
    std::vector<WindowFacts> list;
    for (const SimWindow& w : state.desktop.windows) {
        // A window whose element the application dropped is gone as far as its elements go.
        if (!withdrawn(state, w.number)) {
            list.push_back({w.number, w.ownerPID, w.bounds, w.minimized, w.title});
        }
    }
    return list;
}

// Does for one window what facts does for the whole list. The position is written only when the
// window is found, so callers set it beforehand.
std::optional<SimWindowNotifications::WindowFacts>
SimWindowNotifications::factsOf(const SimDesktopState& state, std::uint32_t number, std::size_t* position)
{
    if (withdrawn(state, number)) {
        return std::nullopt;
    }
    const SimDesktopIndex::Positions found = state.index.numbered(state.desktop, number);
    if (found.empty()) {
        return std::nullopt;
    }
    if (position) {
        *position = found.front();
    }
    const SimWindow& w = state.desktop.windows[found.front()];
    return WindowFacts{w.number, w.ownerPID, w.bounds, w.minimized, w.title};
}

// Must pick the same window as frontWindows does for this pid, since both ways of comparing rest
// on it. Gives nothing when each window of the application is minimised or withdrawn.
std::optional<std::uint32_t> SimWindowNotifications::frontWindow(const SimDesktopState& state, std::int32_t pid)
{
    for (const std::uint32_t position : state.index.ownedBy(state.desktop, pid)) {
        const SimWindow& w = state.desktop.windows[position];
        if (!w.minimized && !withdrawn(state, w.number)) {
            return w.number;
        }
    }
    return std::nullopt;
}

void SimWindowNotifications::willChange(const SimDesktopState& state, std::uint32_t number)
{
    // The first note of a window counts; a later one could record facts that have already changed.
    // With every window recorded from the start there is nothing to add.
    if (!watched_ || reach_ == Reach::everyWindow || findWindow(noted_, number)) {
        return;
    }
    // A window that does not exist yet is noted without earlier facts, which later marks it as
    // created.
    Noted noted{number, std::nullopt, 0};
    noted.before = factsOf(state, number, &noted.position);
    // The front window is noted once per application, along with the first of its existing windows
    // to be noted, before the change can alter it.
    if (noted.before && !frontsBefore_.contains(noted.before->pid)) {
        frontsBefore_.emplace(noted.before->pid, frontWindow(state, noted.before->pid));
    }
    noted_.push_back(std::move(noted));
}

// Widens the record to every window partway through a change, for when it can no longer be said
// which windows will be touched.
void SimWindowNotifications::willChangeAny(const SimDesktopState& state)
{
    if (!watched_ || reach_ == Reach::everyWindow) {
        return;
    }
    reach_ = Reach::everyWindow;
    before_ = facts(state);
    // The windows noted so far may have changed already: they count as they were noted.
    for (const Noted& noted : noted_) {
        // Puts back the noted state. A window still there gets its old facts, one gone since is
        // inserted again, and one that is new is taken out. If B was noted at position 1 of A, B,
        // C and then removed, the list A, C becomes A, B, C.
        WindowFacts* now = findWindow(before_, noted.number);
        if (noted.before && now) {
            *now = *noted.before;
        } else if (noted.before) {
            // The position is capped at the list's length, as the list may be shorter now than
            // when the window was noted.
            before_.insert(before_.begin() + std::ptrdiff_t(std::min(noted.position, before_.size())), *noted.before);
        } else if (now) {
            before_.erase(before_.begin() + (now - before_.data()));
        }
    }
}

// Each difference gives its own notification, so a window both moved and resized causes two, the
// move first.
void SimWindowNotifications::compare(const WindowFacts& was, const WindowFacts& now, std::vector<Notification>& list)
{
    if (!(was.bounds.origin == now.bounds.origin)) {
        list.push_back({now.pid, now.number, AXNotification::moved});
    }
    if (!(was.bounds.size == now.bounds.size)) {
        list.push_back({now.pid, now.number, AXNotification::resized});
    }
    if (was.minimized != now.minimized) {
        list.push_back({now.pid, now.number,
                        now.minimized ? AXNotification::windowMiniaturized : AXNotification::windowDeminiaturized});
    }
    if (was.title != now.title) {
        list.push_back({now.pid, now.number, AXNotification::titleChanged});
    }
}

// Announces created and altered windows first, then destroyed ones, then new front windows.
// announcedChanges has to keep to the same order.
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
        compare(*was, now, list);
    }
    for (const WindowFacts& was : before_) {
        if (!findWindow(after, was.number)) {
            // The pid comes from the old facts, as the window has no new ones.
            list.push_back({was.pid, was.number, AXNotification::uiElementDestroyed});
        }
    }
    const auto frontsBefore = frontWindows(before_);
    // Only applications that have a front window now are visited, so losing the last one announces
    // no new focus.
    for (const auto& [pid, number] : frontWindows(after)) {
        const auto it = frontsBefore.find(pid);
        if (it == frontsBefore.end() || it->second != number) {
            list.push_back({pid, number, AXNotification::focusedWindowChanged});
            list.push_back({pid, number, AXNotification::mainWindowChanged});
        }
    }
    return list;
}

// The comparison over the noted windows only, in the order the comparison over every window
// gives: the windows there are, front to back; then those gone; then the applications' fronts.
std::vector<SimWindowNotifications::Notification> SimWindowNotifications::announcedChanges(const SimDesktopState& state) const
{
    // Pairs a noted window with its present facts. The pointer leads into noted_, which this
    // method leaves unchanged.
    struct After {
        const Noted* noted;
        std::optional<WindowFacts> now;
        std::size_t position = 0;
    };
    std::vector<After> after;
    for (const Noted& noted : noted_) {
        After entry{&noted, std::nullopt, 0};
        entry.now = factsOf(state, noted.number, &entry.position);
        after.push_back(std::move(entry));
    }
    std::vector<Notification> list;
    std::vector<const After*> present;
    std::vector<const After*> gone;
    // Pointers into after are taken only now that it is full, since adding entries could move the
    // earlier ones. A window that existed neither before nor now falls into neither group and
    // announces nothing.
    for (const After& entry : after) {
        if (entry.now) {
            present.push_back(&entry);
        } else if (entry.noted->before) {
            gone.push_back(&entry);
        }
    }
    // Present windows are ordered by where they are now and gone ones by where they were, because
    // noting may have happened in another order.
    std::sort(present.begin(), present.end(), [](const After* a, const After* b) { return a->position < b->position; });
    std::sort(gone.begin(), gone.end(),
              [](const After* a, const After* b) { return a->noted->position < b->noted->position; });
    std::map<std::int32_t, std::optional<std::uint32_t>> frontsBefore = frontsBefore_;
    for (const After* entry : present) {
        if (!entry->noted->before) {
            list.push_back({entry->now->pid, entry->now->number, AXNotification::windowCreated});
            // No front was noted for a window that did not exist. Unless another window of the
            // application supplied one, it counts as having had none, and its present front is
            // announced.
            frontsBefore.try_emplace(entry->now->pid, std::nullopt);
        } else {
            compare(*entry->noted->before, *entry->now, list);
        }
    }
    for (const After* entry : gone) {
        list.push_back({entry->noted->before->pid, entry->noted->number, AXNotification::uiElementDestroyed});
    }
    for (const auto& [pid, was] : frontsBefore) {
        const std::optional<std::uint32_t> now = frontWindow(state, pid);
        if (now && now != was) {
            list.push_back({pid, *now, AXNotification::focusedWindowChanged});
            list.push_back({pid, *now, AXNotification::mainWindowChanged});
        }
    }
    return list;
}

// Call this once the change is complete, since the given state is taken as the outcome.
void SimWindowNotifications::post(SimDesktopState& state) const
{
    if (!watched_) {
        return;
    }
    const std::vector<Notification> list =
        reach_ == Reach::everyWindow ? changes(facts(state)) : announcedChanges(state);
    for (const Notification& notification : list) {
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
        // One matching subscription is enough, so an observer gets a notification once however
        // many of its subscriptions match.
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
        // Made for the first subscriber only and then shared by the others, so nothing is built
        // when nobody listens.
        if (!element) {
            element = std::make_shared<SimAccessibilityElement>(desktop_, notification.pid,
                                                                SimAccessibilityElement::Window{notification.window});
        }
        // Posting keeps the observer's code from running inside this call, while the state is
        // still in use. The observer is held weakly, so one that is gone by the time of delivery
        // is skipped.
        asio::post(*record.executor, [observer = record.observer, schedule = record.schedule, element,
                                      name = notification.name, window = notification.window] {
            if (const auto live = observer.lock()) {
                live->deliver(schedule, element, name, window);
            }
        });
    }
}

// Call this before altering the window, so that its old facts can still be noted. The revision
// rises even when no notes are being kept.
void simWillChangeWindow(SimDesktopState& state, std::uint32_t number)
{
    ++state.revision;
    if (state.notes) {
        state.notes->willChange(state, number);
    }
}

} // namespace sorvan::sim
