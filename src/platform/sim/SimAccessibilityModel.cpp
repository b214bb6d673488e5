/*
 * Works out what an element means in the current desktop state: which window or process it stands
 * for, whether it is still valid, and which elements it equals, lists or hits. messageApplication
 * makes a model per call and asks hang, advanceClose and validity in that order before the
 * operation itself. The window list runs front to back, and both the index and the cached named_
 * refer to places in it. Code that reorders or removes windows must therefore invalidate the index
 * and reset named_ before the next lookup.
 */
#include "platform/sim/SimAccessibilityModel.h"

#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimWindowNotifications.h"
#include "platform/sim/SimWindowVisibility.h"

#include <algorithm>
#include <set>

namespace sorvan::sim {

using platform::AccessibilityElement;
using platform::AXError;
namespace AXErrorCode = platform::AXErrorCode;
using Element = SimAccessibilityElement;

SimAccessibilityModel::SimAccessibilityModel(SimDesktopState& state, const SimAccessibilityElement& element)
    : state_(state)
    , element_(element)
{
}

// The three flags change together because elementAt skips a window if any one of them rules it
// out.
void SimAccessibilityModel::setMinimized(SimWindow& window, bool minimized)
{
    window.minimized = minimized;
    window.orderedIn = !minimized;
    window.onScreen = !minimized;
}

SimProcess* SimAccessibilityModel::process() const
{
    return simProcessWithPID(state_.desktop, state_.index, element_.pid());
}

SimWindow* SimAccessibilityModel::namedWindow() const
{
    // named_ has two levels: empty means not looked up yet, while a held null means the search
    // found nothing, so a miss is cached too. The pointer goes into the window vector and is stale
    // once that vector changes.
    if (!named_) {
        named_ = findNamedWindow();
    }
    return *named_;
}

// Ignores withdrawal and replacement, which window() adds. Window and close-button targets are
// found by number alone, remote ones by process and element identifier. Application and
// system-wide targets leave the result empty and give null; among several matches the first is
// taken.
SimWindow* SimAccessibilityModel::findNamedWindow() const
{
    const Element::Target& target = element_.target();
    SimDesktopIndex::Positions found;
    if (const auto* window = std::get_if<Element::Window>(&target)) {
        found = state_.index.numbered(state_.desktop, window->number);
    } else if (const auto* button = std::get_if<Element::CloseButton>(&target)) {
        found = state_.index.numbered(state_.desktop, button->window);
    } else if (const auto* remote = std::get_if<Element::Remote>(&target)) {
        found = state_.index.withElement(state_.desktop, element_.pid(), remote->elementID);
    }
    return found.empty() ? nullptr : &state_.desktop.windows[found.front()];
}

// Counts the replacements recorded before an element was made, which tells the successive elements
// of one window apart. With replacements at 3 and 7, serial 3 is in era 0, serial 5 in era 1 and
// serial 8 in era 2.
std::size_t SimAccessibilityModel::era(std::uint32_t window, std::uint64_t serial) const
{
    const auto it = state_.accessibility.replacements.find(window);
    if (it == state_.accessibility.replacements.end()) {
        return 0;
    }
    return static_cast<std::size_t>(
        std::count_if(it->second.begin(), it->second.end(), [&](std::uint64_t replaced) { return replaced < serial; }));
}

// Gives the window only while this element may still speak for it. A replacement recorded at 7
// cuts off serials up to and including 7, and serial 8 stays valid. The comparison must remain the
// exact opposite of the one in era.
SimWindow* SimAccessibilityModel::window() const
{
    SimWindow* window = namedWindow();
    if (!window || state_.accessibility.withdrawnWindows.count(window->number) != 0) {
        return nullptr;
    }
    const auto it = state_.accessibility.replacements.find(window->number);
    const bool replaced = it != state_.accessibility.replacements.end()
        && std::any_of(it->second.begin(), it->second.end(), [&](std::uint64_t r) { return r >= element_.serial(); });
    return replaced ? nullptr : window;
}

std::optional<std::uint32_t> SimAccessibilityModel::windowNumber() const
{
    const SimWindow* found = window();
    return found ? std::optional<std::uint32_t>(found->number) : std::nullopt;
}

const SimElementScript* SimAccessibilityModel::script() const
{
    if (std::holds_alternative<Element::Application>(element_.target())) {
        const auto it = state_.accessibility.applications.find(element_.pid());
        return it == state_.accessibility.applications.end() ? nullptr : &it->second;
    }
    // Uses namedWindow rather than window(), so an element that was replaced still finds its
    // window's script and can still hang.
    const SimWindow* named = namedWindow();
    if (!named) {
        return nullptr;
    }
    const auto it = state_.accessibility.windows.find(named->number);
    return it == state_.accessibility.windows.end() ? nullptr : &it->second;
}

std::optional<std::chrono::nanoseconds> SimAccessibilityModel::hang() const
{
    if (std::holds_alternative<Element::SystemWide>(element_.target())) {
        return std::nullopt;
    }
    // A hang set on the application covers all its elements; one set on a window covers just the
    // elements naming that window.
    const auto application = state_.accessibility.applications.find(element_.pid());
    bool hangs = application != state_.accessibility.applications.end() && application->second.hangs;
    if (const SimElementScript* own = script()) {
        hangs = hangs || own->hangs;
    }
    if (!hangs) {
        return std::nullopt;
    }
    // Only the length of the wait is returned; messageApplication does the blocking after the
    // state has been released.
    return messagingWait();
}

std::chrono::nanoseconds SimAccessibilityModel::messagingWait() const
{
    const float own = element_.messagingTimeout();
    // The element's own time-out wins when positive. With 0 on the element and a default of 6, the
    // wait is 6,000,000,000 nanoseconds.
    const float seconds = own > 0 ? own : state_.accessibility.defaultMessagingTimeout;
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds));
}

// Moves a pending close on by one message. With remainingCalls at 2, two calls count it down to 0
// and the third removes the window, after which validity looks the element up afresh. While
// counting, a busy close makes the call wait and fail, and any other lets it be answered. Calls
// stopped earlier by missing trust or a hang don't count.
std::optional<std::chrono::nanoseconds> SimAccessibilityModel::advanceClose()
{
    const Element::Target& target = element_.target();
    if (!std::holds_alternative<Element::Window>(target) && !std::holds_alternative<Element::Remote>(target)) {
        return std::nullopt;
    }
    // Going through window() means a withdrawn or replaced element can't advance the close.
    const SimWindow* closing = window();
    if (!closing) {
        return std::nullopt;
    }
    auto& pending = state_.accessibility.pendingCloses;
    const auto it = pending.find(closing->number);
    if (it == pending.end()) {
        return std::nullopt;
    }
    if (it->second.remainingCalls == 0) {
        // This erases both the entry behind `it` and the window behind `closing`, so neither may
        // be used afterwards.
        removeWindow(closing->number);
        return std::nullopt;
    }
    --it->second.remainingCalls;
    return it->second.busy ? std::optional<std::chrono::nanoseconds>(messagingWait()) : std::nullopt;
}

// Takes the number by value because callers may pass it from the window being erased. The change
// is announced while the window still exists. Pending writes, closes and save sheets go too, so a
// later window with the same number does not inherit them; replacements stay, as sameElement still
// needs them for closed windows.
void SimAccessibilityModel::removeWindow(std::uint32_t number)
{
    simWillChangeWindow(state_, number);
    std::erase_if(state_.desktop.windows, [&](const SimWindow& w) { return w.number == number; });
    state_.index.invalidate();
    named_.reset();
    state_.accessibility.pendingWrites.erase(number);
    state_.accessibility.pendingCloses.erase(number);
    state_.accessibility.saveSheets.erase(number);
}

AXError SimAccessibilityModel::gate() const
{
    return state_.desktop.accessibilityTrusted ? AXErrorCode::success : AXErrorCode::apiDisabled;
}

AXError SimAccessibilityModel::validity() const
{
    if (const AXError trust = gate(); trust != AXErrorCode::success) {
        return trust;
    }
    const Element::Target& target = element_.target();
    if (std::holds_alternative<Element::SystemWide>(target)) {
        return AXErrorCode::success;
    }
    // A missing or terminated process reports that the call can't complete, whereas a lost window
    // reports an invalid element.
    if (std::holds_alternative<Element::Application>(target)) {
        const SimProcess* found = process();
        return found && !found->terminated ? AXErrorCode::success : AXErrorCode::cannotComplete;
    }
    return window() ? AXErrorCode::success : AXErrorCode::invalidUIElement;
}

// Window and remote elements can be equal to each other, since both stand for a window; a close
// button equals only another close button. System-wide and application elements are compared by
// kind and process alone.
bool SimAccessibilityModel::sameElement(const SimAccessibilityElement& other) const
{
    const Element::Target& a = element_.target();
    const Element::Target& b = other.target();
    const auto isWindowLike = [](const Element::Target& t) {
        return std::holds_alternative<Element::Window>(t) || std::holds_alternative<Element::Remote>(t);
    };
    if (std::holds_alternative<Element::SystemWide>(a) || std::holds_alternative<Element::Application>(a)) {
        return a.index() == b.index() && element_.pid() == other.pid();
    }
    if (isWindowLike(a) != isWindowLike(b) || (!isWindowLike(a) && a.index() != b.index())) {
        return false;
    }
    const SimAccessibilityModel otherModel(state_, other);
    const SimWindow* mine = namedWindow();
    const SimWindow* theirs = otherModel.namedWindow();
    if (!mine || !theirs) {
        // Elements of a closed window are known only by what they name.
        if (mine || theirs || !(a == b) || element_.pid() != other.pid()) {
            return false;
        }
        // With the window gone there is no number to resolve, so a remote element leaves 0 here
        // and its matching token, identifier and process settle it. For a numbered target the eras
        // must agree as well, so elements made before and after a replacement stay different after
        // the close.
        const auto* window = std::get_if<Element::Window>(&a);
        const auto* button = std::get_if<Element::CloseButton>(&a);
        const std::uint32_t number = window ? window->number : button ? button->window : 0;
        return number == 0 || era(number, element_.serial()) == era(number, other.serial());
    }
    // The number alone is not enough: with a replacement at 7, serials 5 and 8 name the same
    // window but are unequal.
    return mine->number == theirs->number && era(mine->number, element_.serial()) == era(mine->number, other.serial());
}

bool SimAccessibilityModel::inAccessibilityList(const SimWindow& window) const
{
    if (state_.accessibility.withdrawnWindows.count(window.number) != 0) {
        return false;
    }
    // Worked out once per model, so listing many windows doesn't recompute the current spaces for
    // each.
    if (!currentSpaces_) {
        currentSpaces_ = simCurrentSpaces(state_.desktop);
    }
    // A minimized window is listed whichever space it is on.
    return window.minimized || simWindowIsOnSpaces(window, *currentSpaces_);
}

AccessibilityElement SimAccessibilityModel::windowElement(std::uint32_t number) const
{
    // Of two windows with one number, the element names the last one's owner.
    const SimDesktopIndex::Positions found = state_.index.numbered(state_.desktop, number);
    if (found.empty()) {
        return nullptr;
    }
    const SimWindow& target = state_.desktop.windows[found.back()];
    // Each call makes a new object with a new serial, so two results for one window differ as
    // pointers and have to be compared with isEqual.
    return std::make_shared<Element>(element_.desktop(), target.ownerPID, Element::Window{number});
}

const SimWindow* SimAccessibilityModel::frontWindow(std::int32_t pid) const
{
    for (const std::uint32_t position : state_.index.ownedBy(state_.desktop, pid)) {
        const SimWindow& w = state_.desktop.windows[position];
        // Minimized windows pass the list test, so they are ruled out separately here.
        if (!w.minimized && inAccessibilityList(w)) {
            return &w;
        }
    }
    return nullptr;
}

AccessibilityElement SimAccessibilityModel::applicationElement(std::int32_t pid) const
{
    return std::make_shared<Element>(element_.desktop(), pid, Element::Application{});
}

// Unlike frontWindow, this keeps minimized windows. The elements follow the order in which the
// index gives the positions.
std::vector<AccessibilityElement> SimAccessibilityModel::windowElements() const
{
    std::vector<AccessibilityElement> elements;
    for (const std::uint32_t position : state_.index.ownedBy(state_.desktop, element_.pid())) {
        const SimWindow& w = state_.desktop.windows[position];
        if (inAccessibilityList(w)) {
            elements.push_back(windowElement(w.number));
        }
    }
    return elements;
}

void SimAccessibilityModel::raise(std::uint32_t number)
{
    const SimDesktopIndex::Positions found = state_.index.numbered(state_.desktop, number);
    if (!found.empty()) {
        simWillChangeWindow(state_, number);
        auto& windows = state_.desktop.windows;
        const auto it = windows.begin() + std::ptrdiff_t(found.front());
        // Rotating just the range up to the window moves it to the front and keeps the others in
        // order: raising C in A, B, C gives C, A, B. Afterwards the old positions hold other
        // windows, hence the two resets below. An unknown number changes nothing.
        std::rotate(windows.begin(), it, it + 1);
        state_.index.invalidate();
        named_.reset();
    }
}

AXError SimAccessibilityModel::elementAt(WorkspacePoint point, AccessibilityElement& element)
{
    const Element::Target& target = element_.target();
    const bool systemWide = std::holds_alternative<Element::SystemWide>(target);
    if (!systemWide && !std::holds_alternative<Element::Application>(target)) {
        return AXErrorCode::illegalArgument;
    }
    const std::set<std::uint64_t> current = simCurrentSpaces(state_.desktop);
    // The first match wins, which is the frontmost window under the point. An application element
    // skips other processes' windows, so it finds its own window even where another application's
    // covers it; the system-wide element takes whichever is in front.
    for (const SimWindow& w : state_.desktop.windows) {
        if (!w.onScreen || !w.orderedIn || w.minimized || !simWindowIsOnSpaces(w, current) || !w.bounds.contains(point)
            || (!systemWide && w.ownerPID != element_.pid())) {
            continue;
        }
        // Tested before settling for the window, because the point is already known to lie within
        // the window's bounds and would otherwise never yield the button.
        if (w.hasCloseButton && SimAccessibilityElement::closeButtonFrame(w.bounds).contains(point)) {
            element = std::make_shared<Element>(element_.desktop(), w.ownerPID, Element::CloseButton{w.number});
        } else {
            element = windowElement(w.number);
        }
        return AXErrorCode::success;
    }
    return AXErrorCode::noValue;
}

} // namespace sorvan::sim
