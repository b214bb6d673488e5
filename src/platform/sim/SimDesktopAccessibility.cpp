/*
 * Carries out the desktop's process, window and accessibility operations by editing the one shared
 * state. The setters hand a lambda to change(), which takes the model's lock, lands late changes,
 * applies the edit, drops the index and announces once the lock is released. Simple getters take
 * the lock themselves and return a copy. The blocking function sits outside that state, under its
 * own mutex, so waiting never holds up the model.
 */
#include "platform/sim/SimDesktop.h"

#include "platform/sim/SimAccessibilityElement.h"
#include "platform/sim/SimAccessibilityModel.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace sorvan::sim {

namespace {

// Thrown from inside change(), this skips the announcement of the failed edit, though late changes
// that landed first are still announced.
[[noreturn]] void unknown(const char* what, long long number)
{
    throw std::invalid_argument(std::string("simulated desktop has no ") + what + " " + std::to_string(number));
}

// The result refers into the container itself, so use it before anything adds or removes items.
template <typename Items, typename Matches>
auto& itemIn(Items& items, Matches matches, const char* what, long long number)
{
    const auto it = std::find_if(items.begin(), items.end(), matches);
    if (it == items.end()) {
        unknown(what, number);
    }
    return *it;
}

SimWindow& windowIn(SimDesktopState& state, std::uint32_t number)
{
    return itemIn(state.desktop.windows, [&](const SimWindow& w) { return w.number == number; }, "window", number);
}

SimProcess& processIn(SimDesktopState& state, std::int32_t pid)
{
    return itemIn(state.desktop.processes, [&](const SimProcess& p) { return p.pid == pid; }, "process", pid);
}

} // namespace

void SimDesktop::updateProcess(std::int32_t pid, const std::function<void(SimProcess&)>& edit)
{
    // The edit runs under the model's lock, which is not recursive: calling back into the desktop
    // from it would deadlock.
    change([&](SimDesktopState& state) { edit(processIn(state, pid)); });
}

void SimDesktop::updateWindow(std::uint32_t number, const std::function<void(SimWindow&)>& edit)
{
    change([&](SimDesktopState& state) { edit(windowIn(state, number)); });
}

void SimDesktop::setWindowMinimized(std::uint32_t number, bool minimized)
{
    change([&](SimDesktopState& state) { SimAccessibilityModel::setMinimized(windowIn(state, number), minimized); });
}

void SimDesktop::setApplicationHidden(std::int32_t pid, bool hidden)
{
    change([&](SimDesktopState& state) {
        processIn(state, pid).hidden = hidden;
        // Hiding the frontmost application leaves none in front. With 1001 in front, hiding 1001
        // sets 0, while hiding 1002 leaves 1001; showing 1001 again does not bring it back to the
        // front.
        if (hidden && state.desktop.frontmostPID == pid) {
            state.desktop.frontmostPID = 0;
        }
    });
}

void SimDesktop::setFrontmostApplication(std::int32_t pid)
{
    change([&](SimDesktopState& state) {
        // The lookup is only for its exception: an unknown process is rejected before the
        // frontmost one changes, while 0 passes as none.
        if (pid != 0) {
            processIn(state, pid);
        }
        state.desktop.frontmostPID = pid;
    });
}

void SimDesktop::setAccessibilityTrusted(bool trusted)
{
    change([&](SimDesktopState& state) { state.desktop.accessibilityTrusted = trusted; });
}

void SimDesktop::failObserverCreation(std::int32_t pid, platform::AXError error)
{
    change([&](SimDesktopState& state) {
        // Success removes the entry instead of storing it, so the map holds only real failures.
        if (error == platform::AXErrorCode::success) {
            state.observers.creationErrors.erase(pid);
        } else {
            state.observers.creationErrors[pid] = error;
        }
    });
}

void SimDesktop::failNotificationSubscription(const QString& notification, platform::AXError error)
{
    change([&](SimDesktopState& state) {
        if (error == platform::AXErrorCode::success) {
            state.observers.subscriptionErrors.erase(notification);
        } else {
            state.observers.subscriptionErrors[notification] = error;
        }
    });
}

void SimDesktop::setDisplayPreferences(platform::DisplayPreferences preferences)
{
    change([&](SimDesktopState& state) { state.desktop.displayPreferences = preferences; });
}

void SimDesktop::scriptApplicationElement(std::int32_t pid, SimElementScript script)
{
    // Replaces the whole earlier script, and the process is not looked up, so a script may be set
    // before its process exists.
    change([&](SimDesktopState& state) { state.accessibility.applications[pid] = std::move(script); });
}

void SimDesktop::scriptWindowElement(std::uint32_t number, SimElementScript script)
{
    change([&](SimDesktopState& state) { state.accessibility.windows[number] = std::move(script); });
}

void SimDesktop::setFrameBehaviour(std::uint32_t number, SimFrameBehaviour behaviour)
{
    change([&](SimDesktopState& state) {
        state.accessibility.frames[number] = behaviour;
        state.accessibility.sizeGrowth.erase(number);  // a new script grows from nothing
    });
}

void SimDesktop::replaceWindowElement(std::uint32_t number)
{
    change([&](SimDesktopState& state) {
        windowIn(state, number);
        // The latest serial so far marks the dividing point between elements already made and
        // those still to come. Marks are appended, so repeated replacements keep the earlier ones.
        state.accessibility.replacements[number].push_back(SimAccessibilityElement::latestSerial());
    });
}

void SimDesktop::refuseValueCreation(bool refuse)
{
    change([&](SimDesktopState& state) { state.accessibility.refusesValueCreation = refuse; });
}

void SimDesktop::refuseActivation(std::int32_t pid, bool refuse)
{
    change([&](SimDesktopState& state) {
        if (refuse) {
            state.accessibility.refusedActivations.insert(pid);
        } else {
            state.accessibility.refusedActivations.erase(pid);
        }
    });
}

bool SimDesktop::isAccessibilityTrusted() const
{
    // Locks directly instead of going through answer(), so nothing is counted and late changes are
    // not landed first.
    std::lock_guard lock(mutex_);
    return state_.desktop.accessibilityTrusted;
}

std::vector<QUrl> SimDesktop::openedURLs() const
{
    std::lock_guard lock(mutex_);
    return state_.accessibility.openedURLs;
}

platform::AccessibilityElement SimDesktop::systemWideElement()
{
    // Passes a weak pointer and process 0, and reads no model state, so it needs no lock.
    return std::make_shared<SimAccessibilityElement>(weak_from_this(), 0, SimAccessibilityElement::SystemWide{});
}

void SimDesktop::setBlocking(std::function<void(std::chrono::nanoseconds)> block)
{
    std::lock_guard lock(blockMutex_);
    block_ = std::move(block);
}

void SimDesktop::block(std::chrono::nanoseconds duration) const
{
    std::function<void(std::chrono::nanoseconds)> block;
    {
        std::lock_guard lock(blockMutex_);
        block = block_;
    }
    // Runs the copy after the mutex is released, so a long wait does not stall setBlocking() and
    // the function may itself replace the blocking function. When none is set, the call returns at
    // once.
    if (block) {
        block(duration);
    }
}

} // namespace sorvan::sim
