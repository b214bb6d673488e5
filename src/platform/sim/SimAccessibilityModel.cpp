#include "platform/sim/SimAccessibilityModel.h"

#include "platform/sim/SimDesktop.h"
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

void SimAccessibilityModel::setMinimized(SimWindow& window, bool minimized)
{
    window.minimized = minimized;
    window.orderedIn = !minimized;
    window.onScreen = !minimized;
}

SimProcess* SimAccessibilityModel::process() const
{
    auto& processes = state_.desktop.processes;
    const auto it = std::find_if(processes.begin(), processes.end(),
                                 [&](const SimProcess& p) { return p.pid == element_.pid(); });
    return it == processes.end() ? nullptr : &*it;
}

SimWindow* SimAccessibilityModel::namedWindow() const
{
    const Element::Target& target = element_.target();
    const auto matches = [&](const SimWindow& w) {
        if (const auto* window = std::get_if<Element::Window>(&target)) {
            return w.number == window->number;
        }
        if (const auto* button = std::get_if<Element::CloseButton>(&target)) {
            return w.number == button->window;
        }
        if (const auto* remote = std::get_if<Element::Remote>(&target)) {
            return w.ownerPID == element_.pid() && w.accessibilityElementID == remote->elementID;
        }
        return false;
    };
    auto& windows = state_.desktop.windows;
    const auto it = std::find_if(windows.begin(), windows.end(), matches);
    return it == windows.end() ? nullptr : &*it;
}

std::size_t SimAccessibilityModel::era(std::uint32_t window, std::uint64_t serial) const
{
    const auto it = state_.accessibility.replacements.find(window);
    if (it == state_.accessibility.replacements.end()) {
        return 0;
    }
    return static_cast<std::size_t>(
        std::count_if(it->second.begin(), it->second.end(), [&](std::uint64_t replaced) { return replaced < serial; }));
}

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
    const auto application = state_.accessibility.applications.find(element_.pid());
    bool hangs = application != state_.accessibility.applications.end() && application->second.hangs;
    if (const SimElementScript* own = script()) {
        hangs = hangs || own->hangs;
    }
    if (!hangs) {
        return std::nullopt;
    }
    return messagingWait();
}

std::chrono::nanoseconds SimAccessibilityModel::messagingWait() const
{
    const float own = element_.messagingTimeout();
    const float seconds = own > 0 ? own : state_.accessibility.defaultMessagingTimeout;
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double>(seconds));
}

std::optional<std::chrono::nanoseconds> SimAccessibilityModel::advanceClose()
{
    const Element::Target& target = element_.target();
    if (!std::holds_alternative<Element::Window>(target) && !std::holds_alternative<Element::Remote>(target)) {
        return std::nullopt;
    }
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
        removeWindow(closing->number);
        return std::nullopt;
    }
    --it->second.remainingCalls;
    return it->second.busy ? std::optional<std::chrono::nanoseconds>(messagingWait()) : std::nullopt;
}

void SimAccessibilityModel::removeWindow(std::uint32_t number)
{
    std::erase_if(state_.desktop.windows, [&](const SimWindow& w) { return w.number == number; });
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
    if (std::holds_alternative<Element::Application>(target)) {
        const SimProcess* found = process();
        return found && !found->terminated ? AXErrorCode::success : AXErrorCode::cannotComplete;
    }
    return window() ? AXErrorCode::success : AXErrorCode::invalidUIElement;
}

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
        const auto* window = std::get_if<Element::Window>(&a);
        const auto* button = std::get_if<Element::CloseButton>(&a);
        const std::uint32_t number = window ? window->number : button ? button->window : 0;
        return number == 0 || era(number, element_.serial()) == era(number, other.serial());
    }
    return mine->number == theirs->number && era(mine->number, element_.serial()) == era(mine->number, other.serial());
}

bool SimAccessibilityModel::inAccessibilityList(const SimWindow& window) const
{
    if (state_.accessibility.withdrawnWindows.count(window.number) != 0) {
        return false;
    }
    return window.minimized || simWindowIsOnSpaces(window, simCurrentSpaces(state_.desktop));
}

AccessibilityElement SimAccessibilityModel::windowElement(std::uint32_t number) const
{
    const SimWindow* target = nullptr;
    for (const SimWindow& w : state_.desktop.windows) {
        if (w.number == number) {
            target = &w;
        }
    }
    if (!target) {
        return nullptr;
    }
    return std::make_shared<Element>(element_.desktop(), target->ownerPID, Element::Window{number});
}

AccessibilityElement SimAccessibilityModel::applicationElement(std::int32_t pid) const
{
    return std::make_shared<Element>(element_.desktop(), pid, Element::Application{});
}

std::vector<AccessibilityElement> SimAccessibilityModel::windowElements() const
{
    std::vector<AccessibilityElement> elements;
    for (const SimWindow& w : state_.desktop.windows) {
        if (w.ownerPID == element_.pid() && inAccessibilityList(w)) {
            elements.push_back(windowElement(w.number));
        }
    }
    return elements;
}

void SimAccessibilityModel::raise(std::uint32_t number)
{
    auto& windows = state_.desktop.windows;
    const auto it = std::find_if(windows.begin(), windows.end(), [&](const SimWindow& w) { return w.number == number; });
    if (it != windows.end()) {
        std::rotate(windows.begin(), it, it + 1);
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
    for (const SimWindow& w : state_.desktop.windows) {
        if (!w.onScreen || !w.orderedIn || w.minimized || !simWindowIsOnSpaces(w, current) || !w.bounds.contains(point)
            || (!systemWide && w.ownerPID != element_.pid())) {
            continue;
        }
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
