/*
 * Holds the simulated desktop's state and the operations that build, alter and script it. Reads
 * run inside look() and return copies; edits run inside change(), and an edit that finds its
 * window, process, display or Space missing throws std::invalid_argument before altering the
 * state. The window list is kept front to back, with higher layers ahead of lower ones. Look-ups
 * by window number or pid go through state.index, so an edit that adds, removes or reorders
 * windows or processes must invalidate it. Scripted answers are stored beside the desktop, and
 * call counts are kept apart from both.
 */
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimWindowVisibility.h"

#include "platform/sim/SimAccessibilityElement.h"
#include "platform/sim/SimDesktopAllocation.h"
#include "platform/sim/SimFileManagerModel.h"

#include <QUuid>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace sorvan::sim {

namespace {

[[noreturn]] void unknown(const char* what, unsigned long long number)
{
    throw std::invalid_argument(std::string("simulated desktop has no ") + what + " " + std::to_string(number));
}

// The reference points into the window list, so it must not be used after a window is inserted or
// erased.
SimWindow& windowIn(SimDesktopState& state, std::uint32_t number)
{
    SimWindow* found = simWindowNumbered(state.desktop, state.index, number);
    if (!found) {
        unknown("window", number);
    }
    return *found;
}

SimDisplay& displayIn(SimDesktopState& state, std::uint32_t id)
{
    auto& displays = state.desktop.displays;
    const auto it = std::find_if(displays.begin(), displays.end(), [&](const SimDisplay& d) { return d.id == id; });
    if (it == displays.end()) {
        unknown("display", id);
    }
    return *it;
}

// QUuid prints lower case in braces; this gives the bare upper-case form that NSUUID prints.
QString newUUID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

// applicationElement() and windowElement() use weak_from_this(), which is empty unless a
// shared_ptr owns the object, so a desktop has to be created through here.
std::shared_ptr<SimDesktop> SimDesktop::create(SimDesktopSetup setup)
{
    return std::shared_ptr<SimDesktop>(new SimDesktop(std::move(setup)));
}

SimDesktop::SimDesktop(SimDesktopSetup setup)
    : state_{std::move(setup), {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, 0, nullptr}
{
    installBehaviours(state_);
}

// Copies the described desktop alone: scripted answers, pending accessibility work and the file
// manager's own window records are not part of it.
SimDesktopSetup SimDesktop::snapshot() const
{
    return look([](const SimDesktopState& state) { return state.desktop; });
}

std::optional<SimDisplay> SimDesktop::display(std::uint32_t id) const
{
    return look([&](const SimDesktopState& state) -> std::optional<SimDisplay> {
        for (const SimDisplay& d : state.desktop.displays) {
            if (d.id == id) {
                return d;
            }
        }
        return std::nullopt;
    });
}

std::optional<SimWindow> SimDesktop::window(std::uint32_t number) const
{
    return look([&](const SimDesktopState& state) -> std::optional<SimWindow> {
        const SimWindow* found = simWindowNumbered(state.desktop, state.index, number);
        return found ? std::optional(*found) : std::nullopt;
    });
}

std::optional<SimProcess> SimDesktop::process(std::int32_t pid) const
{
    return look([&](const SimDesktopState& state) -> std::optional<SimProcess> {
        const SimProcess* found = simProcessWithPID(state.desktop, state.index, pid);
        return found ? std::optional(*found) : std::nullopt;
    });
}

SimDisplay SimDesktop::addDisplay(SimDisplay display)
{
    change([&](SimDesktopState& state) {
        // An id of 0 asks for one: the highest in use plus one, so 5 beside displays 1 and 4, and
        // 1 on an empty desktop. Another id is taken as given, and the caller keeps it unique.
        if (display.id == 0) {
            std::uint32_t highest = 0;
            for (const SimDisplay& d : state.desktop.displays) {
                highest = std::max(highest, d.id);
            }
            display.id = highest + 1;
        }
        for (SimSpace& space : display.spaces) {
            if (space.id == 0) {
                space.id = nextSpaceID(state.desktop);
            }
        }
        state.desktop.displays.push_back(display);
    });
    return display;
}

SimSpace SimDesktop::addSpace(std::uint32_t display, std::int32_t type)
{
    SimSpace space;
    change([&](SimDesktopState& state) {
        SimDisplay& target = displayIn(state, display);
        space = SimSpace{nextSpaceID(state.desktop), newUUID(), type};
        target.spaces.push_back(space);
        // The first Space of a display without a current one becomes current; later ones leave the
        // current Space alone.
        if (target.currentSpace == 0) {
            target.currentSpace = space.id;
        }
    });
    return space;
}

void SimDesktop::removeSpace(std::uint64_t space)
{
    change([&](SimDesktopState& state) {
        bool found = false;
        for (SimDisplay& d : state.desktop.displays) {
            const auto before = d.spaces.size();
            std::erase_if(d.spaces, [&](const SimSpace& s) { return s.id == space; });
            if (d.spaces.size() != before) {
                found = true;
                // If the current Space goes, the first remaining one takes over, or 0 when the
                // display has none left.
                if (d.currentSpace == space) {
                    d.currentSpace = d.spaces.empty() ? 0 : d.spaces.front().id;
                }
            }
        }
        if (!found) {
            unknown("Space", space);
        }
        // Windows are not moved elsewhere: one that was on this Space alone stays in the list with
        // an empty set of Spaces.
        for (SimWindow& w : state.desktop.windows) {
            w.spaces.erase(space);
        }
        state.index.invalidate();
    });
}

void SimDesktop::setCurrentSpace(std::uint32_t display, std::uint64_t space)
{
    change([&](SimDesktopState& state) {
        SimDisplay& target = displayIn(state, display);
        // The Space has to be on this very display; one that exists on another display is refused
        // too.
        if (std::none_of(target.spaces.begin(), target.spaces.end(), [&](const SimSpace& s) { return s.id == space; })) {
            unknown("Space on that display", space);
        }
        target.currentSpace = space;
    });
}

void SimDesktop::setSeparateSpaces(bool separate)
{
    change([&](SimDesktopState& state) { state.desktop.separateSpaces = separate; });
}

// A pid of 0 asks for a free one. The returned copy carries the pid in use, which later calls
// need.
SimProcess SimDesktop::launchProcess(SimProcess process)
{
    change([&](SimDesktopState& state) {
        if (process.pid == 0) {
            process.pid = nextPID(state.desktop);
        }
        state.desktop.processes.push_back(process);
        state.index.invalidate();
    });
    return process;
}

void SimDesktop::terminateProcess(std::int32_t pid)
{
    change([&](SimDesktopState& state) {
        if (std::erase_if(state.desktop.processes, [&](const SimProcess& p) { return p.pid == pid; }) == 0) {
            unknown("process", static_cast<unsigned long long>(pid));
        }
        // The process's windows close with it. The two drop functions get no list of what was
        // closed, so the windows must be gone and the index invalidated before they run.
        std::erase_if(state.desktop.windows, [&](const SimWindow& w) { return w.ownerPID == pid; });
        state.index.invalidate();
        dropPendingSpaceMovesOfClosedWindows(state);
        dropFileManagerWindowsOfClosedWindows(state);
    });
}

// A window number or element id of 0 is filled in here, and the returned copy carries both. Ids
// given by the caller are kept, and the caller has to keep them unique.
SimWindow SimDesktop::openWindow(SimWindow window)
{
    change([&](SimDesktopState& state) {
        if (window.number == 0) {
            window.number = nextWindowNumber(state.desktop);
        }
        if (window.accessibilityElementID == 0) {
            window.accessibilityElementID = nextElementID(state.desktop, window.ownerPID);
        }
        // In front of its layer: windows of higher layers stay in front of it.
        auto& windows = state.desktop.windows;
        // With layers 25, 0, 0 from the front, a new window of layer 0 goes to position 1, behind
        // the 25 and ahead of both others. If nothing has its layer or a lower one, it goes to the
        // end.
        const auto place = std::ranges::find_if(windows, [&](const SimWindow& w) { return w.layer <= window.layer; });
        windows.insert(place, window);
        state.index.invalidate();
    });
    return window;
}

void SimDesktop::orderWindowFront(std::uint32_t number)
{
    change([&](SimDesktopState& state) {
        auto& windows = state.desktop.windows;
        const auto found = std::ranges::find(windows, number, &SimWindow::number);
        if (found == windows.end())
            unknown("window", number);
        // Moved out and erased before the search, so the window cannot be found as its own
        // neighbour; the iterator is invalid from then on.
        SimWindow window = std::move(*found);
        windows.erase(found);
        const auto place = std::ranges::find_if(windows, [&](const SimWindow& w) { return w.layer <= window.layer; });
        windows.insert(place, std::move(window));
        state.index.invalidate();
    });
}

void SimDesktop::orderWindowInFrontOf(std::uint32_t number, std::uint32_t other)
{
    change([&](SimDesktopState& state) {
        auto& windows = state.desktop.windows;
        const auto found = std::ranges::find(windows, number, &SimWindow::number);
        if (found == windows.end())
            unknown("window", number);
        SimWindow window = std::move(*found);
        windows.erase(found);
        auto place = std::ranges::find(windows, other, &SimWindow::number);
        // When the other window is missing or in a different layer, this one goes to the front of
        // its own layer instead, so the order of layers holds. That also covers a window ordered
        // in front of itself, as it has just left the list.
        if (place == windows.end() || place->layer != window.layer)
            place = std::ranges::find_if(windows, [&](const SimWindow& w) { return w.layer <= window.layer; });
        windows.insert(place, std::move(window));
        state.index.invalidate();
    });
}

// Puts the window directly behind the rearmost of the others in its layer. With 1 2 3 4 in one
// layer, moving 1 behind {2, 3} gives 2 3 1 4. It can also move forward: 4 behind {2} gives 1 2 4
// 3.
void SimDesktop::orderWindowBehind(std::uint32_t number, const std::vector<std::uint32_t>& others)
{
    change([&](SimDesktopState& state) {
        auto& windows = state.desktop.windows;
        const auto found = std::ranges::find(windows, number, &SimWindow::number);
        if (found == windows.end())
            unknown("window", number);
        const int layer = found->layer;
        // Front to back: the last of `others` of the same layer is the rearmost.
        auto rearmost = windows.end();
        for (auto window = windows.begin(); window != windows.end(); ++window) {
            if (window->number != number && window->layer == layer
                && std::ranges::find(others, window->number) != others.end())
                rearmost = window;
        }
        // Nothing to do when none of the others shares the layer, or when the window already
        // follows the rearmost one directly.
        if (rearmost == windows.end() || (rearmost + 1 != windows.end() && (rearmost + 1)->number == number))
            return;
        // Behind it: in front of whatever follows it, once the window is out of the list.
        const std::uint32_t before = rearmost + 1 == windows.end() ? 0 : (rearmost + 1)->number;
        SimWindow window = std::move(*found);
        windows.erase(found);
        const auto place = before == 0 ? windows.end() : std::ranges::find(windows, before, &SimWindow::number);
        windows.insert(place, std::move(window));
        state.index.invalidate();
    });
}

void SimDesktop::closeWindow(std::uint32_t number)
{
    change([&](SimDesktopState& state) {
        if (std::erase_if(state.desktop.windows, [&](const SimWindow& w) { return w.number == number; }) == 0) {
            unknown("window", number);
        }
        state.index.invalidate();
        dropPendingSpaceMovesOfClosedWindows(state);
        // These records are keyed by window number, so one left behind would apply to a later
        // window given the same number.
        state.fileManager.windows.erase(number);
        state.accessibility.pendingCloses.erase(number);
        state.accessibility.saveSheets.erase(number);
    });
}

void SimDesktop::setWindowBounds(std::uint32_t number, const WorkspaceRect& bounds)
{
    change([&](SimDesktopState& state) {
        SimWindow& window = windowIn(state, number);
        window.bounds = bounds;
        // Has to follow the assignment, because the helper is given the window and not the new
        // bounds.
        simJoinSpaceOfDisplayUnder(state.desktop, window);
    });
}

// Replaces the whole set rather than adding to it. The ids are not checked against the displays'
// Spaces, and an empty set is accepted.
void SimDesktop::setWindowSpaces(std::uint32_t number, std::set<std::uint64_t> spaces)
{
    change([&](SimDesktopState& state) {
        windowIn(state, number).spaces = std::move(spaces);
        state.index.invalidate();
    });
}

void SimDesktop::setWindowOrderedIn(std::uint32_t number, bool orderedIn)
{
    // Ordered in and on screen are two separate flags: setting one leaves the other as it was, so
    // a test can make them disagree.
    change([&](SimDesktopState& state) { windowIn(state, number).orderedIn = orderedIn; });
}

void SimDesktop::setWindowOnScreen(std::uint32_t number, bool onScreen)
{
    change([&](SimDesktopState& state) { windowIn(state, number).onScreen = onScreen; });
}

// From here to answerGetWindow() the setters write to the script and leave the desktop itself
// unchanged. Numbers are not checked, so an answer can be scripted for a window, Space or process
// that does not exist yet.
void SimDesktop::setConnectionID(std::int32_t connection)
{
    change([&](SimDesktopState& state) { state.script.connectionID = connection; });
}

void SimDesktop::answerManagedDisplaySpaces(SimRawAnswer answer)
{
    change([&](SimDesktopState& state) { state.script.managedDisplaySpaces = std::move(answer); });
}

void SimDesktop::editSpaceEntry(std::uint64_t space, const QString& key, std::optional<platform::Value> value)
{
    // Edits add up by key, and a second edit of the same key replaces the first. An empty value is
    // stored as an edit of its own; it does not withdraw an earlier one.
    change([&](SimDesktopState& state) { state.script.spaceEntryEdits[space][key] = std::move(value); });
}

void SimDesktop::editGroupEntry(std::uint32_t display, const QString& key, std::optional<platform::Value> value)
{
    change([&](SimDesktopState& state) { state.script.groupEntryEdits[display][key] = std::move(value); });
}

void SimDesktop::insertRawSpaceEntry(std::uint32_t display, std::size_t position, platform::Value entry)
{
    // Unlike the keyed edits, raw entries accumulate: two calls with the same position keep both,
    // in the order of the calls.
    change([&](SimDesktopState& state) { state.script.rawSpaceEntries[display].emplace_back(position, std::move(entry)); });
}

void SimDesktop::appendRawGroupEntry(platform::Value entry)
{
    change([&](SimDesktopState& state) { state.script.rawGroupEntries.push_back(std::move(entry)); });
}

void SimDesktop::answerWindowSpaces(std::uint32_t window, SimRawAnswer answer)
{
    change([&](SimDesktopState& state) { state.script.windowSpaces[window] = std::move(answer); });
}

void SimDesktop::answerSpaceWindows(std::uint64_t space, SimRawAnswer answer)
{
    change([&](SimDesktopState& state) { state.script.spaceWindows[space] = std::move(answer); });
}

void SimDesktop::answerWindowList(SimRawAnswer answer)
{
    change([&](SimDesktopState& state) { state.script.windowList = std::move(answer); });
}

void SimDesktop::answerWindowDescriptions(SimRawAnswer answer)
{
    change([&](SimDesktopState& state) { state.script.windowDescriptions = std::move(answer); });
}

void SimDesktop::editWindowDescription(std::uint32_t window, const QString& key, std::optional<platform::Value> value)
{
    change([&](SimDesktopState& state) { state.script.windowDescriptionEdits[window][key] = std::move(value); });
}

void SimDesktop::answerOrderedIn(std::uint32_t window, SimOrderedInAnswer answer)
{
    change([&](SimDesktopState& state) { state.script.orderedIn[window] = answer; });
}

void SimDesktop::failProcessIdentifier(std::int32_t pid, platform::AXError error)
{
    change([&](SimDesktopState& state) { state.script.processIdentifierErrors[pid] = error; });
}

void SimDesktop::answerGetWindow(std::uint32_t window, SimGetWindowAnswer answer)
{
    change([&](SimDesktopState& state) { state.script.getWindow[window] = answer; });
}

// The element gets a weak reference, so holding one does not keep the desktop alive. A new object
// is made for every call, so comparing pointers does not tell whether two elements stand for the
// same application.
platform::AccessibilityElement SimDesktop::applicationElement(std::int32_t pid)
{
    if (!process(pid)) {
        return nullptr;
    }
    return std::make_shared<SimAccessibilityElement>(weak_from_this(), pid, SimAccessibilityElement::Application{});
}

platform::AccessibilityElement SimDesktop::windowElement(std::uint32_t number)
{
    // The owner's pid is taken from this copy when the element is made; an unknown number gives
    // null instead of throwing.
    const std::optional<SimWindow> found = window(number);
    if (!found) {
        return nullptr;
    }
    return std::make_shared<SimAccessibilityElement>(weak_from_this(), found->ownerPID,
                                                     SimAccessibilityElement::Window{number});
}

ObservationToken SimDesktop::observeChanges(std::function<void()> callback)
{
    return changes_.add(std::move(callback));
}

// Takes no lock itself, while the functions that read or clear the counts lock mutex_, so callers
// must already hold it. A named call counts in the total and under its name.
void SimDesktop::countCall(const QString& function, const QString& name) const
{
    CallCounts& counts = calls_[function];
    ++counts.total;
    if (!name.isEmpty()) {
        ++counts.byName[name];
    }
}

int SimDesktop::callCount(const QString& function) const
{
    std::lock_guard lock(mutex_);
    // The whole text is tried as a function name first and split at a parenthesis only when that
    // fails.
    if (const auto it = calls_.constFind(function); it != calls_.constEnd()) {
        return it->total;
    }
    // "function(name)": the calls of the function about that name.
    const qsizetype open = function.indexOf(QLatin1Char('('));
    if (open <= 0 || !function.endsWith(QLatin1Char(')'))) {
        return 0;
    }
    const auto it = calls_.constFind(function.left(open));
    // Split at the first "(", so a name may contain parentheses itself: "f(a(b))" asks for the
    // calls of "f" about "a(b)". A name that was not counted gives 0.
    return it == calls_.constEnd() ? 0 : it->byName.value(function.mid(open + 1, function.size() - open - 2));
}

int SimDesktop::totalCallCount() const
{
    std::lock_guard lock(mutex_);
    int total = 0;
    // The counts by name are already contained in the totals, so adding them would count named
    // calls twice.
    for (const CallCounts& counts : calls_)
        total += counts.total;
    return total;
}

// Clears the counts and nothing else, so a test can set up its desktop first and then count from
// zero.
void SimDesktop::resetCallCounts()
{
    std::lock_guard lock(mutex_);
    calls_.clear();
}

} // namespace sorvan::sim
