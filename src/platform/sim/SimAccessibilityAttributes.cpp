/*
 * Carries out attribute reads, settable checks, writes and actions on simulated elements. Scripted
 * errors and answers are looked up before the model, then the element's target selects the
 * application, window or close-button path. Reads are not pure: one can count down a delayed write
 * and land it in the model, so polling moves the state forward. Position, size, hidden and
 * minimized writes land at once, after some reads, at a due time or never, and report success in
 * all four cases. Changes made here to a window's frame, minimized or full-screen state are
 * announced through simWillChangeWindow first.
 */
#include "platform/Accessibility.h"
#include "platform/sim/SimAccessibilityModel.h"
#include "platform/sim/SimWindowVisibility.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimWindowNotifications.h"

#include <algorithm>

// The attributes and actions of the simulated elements, read from and written to the same
// model the window server reports: a frame written here is what the window list shows.

namespace sorvan::sim {

using platform::AccessibilityValue;
using platform::AXError;
namespace AXErrorCode = platform::AXErrorCode;
namespace Attribute = platform::AXAttribute;
using Element = SimAccessibilityElement;

namespace {

// The pointer to member selects which map of the script to search, so one lookup serves errors and
// answers alike. Null means nothing is scripted, whether the script or just the entry is absent.
// The result points into the script's own map and must not outlive the entry.
template <typename Map>
const typename Map::mapped_type* scripted(const SimElementScript* script, const Map SimElementScript::*member,
                                          const QString& key)
{
    if (!script) {
        return nullptr;
    }
    const Map& map = script->*member;
    const auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

// An absent text becomes noValue and leaves the out value alone; a present but empty text is a
// success.
AXError answerText(const std::optional<QString>& text, std::optional<AccessibilityValue>& value)
{
    if (!text) {
        return AXErrorCode::noValue;
    }
    value = AccessibilityValue::fromText(*text);
    return AXErrorCode::success;
}

// The maximum is applied last and so wins a conflict: with a minimum width of 500 and a maximum of
// 400, a request for 300 becomes 500 and then 400. A limit that is not set changes nothing.
WorkspaceSize clamped(WorkspaceSize size, const SimWindow& window)
{
    if (window.minimumSize) {
        size.width = std::max(size.width, window.minimumSize->width);
        size.height = std::max(size.height, window.minimumSize->height);
    }
    if (window.maximumSize) {
        size.width = std::min(size.width, window.maximumSize->width);
        size.height = std::min(size.height, window.maximumSize->height);
    }
    return size;
}

// One more write to a window whose application keeps growing it: how far beyond the size asked
// its size writes land from now on.
WorkspaceSize grow(SimDesktopState& state, std::uint32_t number, const SimFrameBehaviour& behaviour)
{
    // The total is kept per window and adds up over writes: with a step of 10, a first size write
    // of 800 lands at 810 and a second one at 820, unless the window's limits cut it.
    WorkspaceSize& growth = state.accessibility.sizeGrowth[number];
    growth.width += behaviour.sizeGrowthPerWrite.width;
    growth.height += behaviour.sizeGrowthPerWrite.height;
    return growth;
}

WorkspacePoint moved(WorkspacePoint point, WorkspacePoint by)
{
    return {point.x + by.x, point.y + by.y};
}

// A read of a flag the application changes late: the value to show now, once the reads it
// still owed the old one are used up.
template <typename Key>
std::optional<bool> shownPending(std::map<Key, SimPendingFlag>& pending, Key key)
{
    // With two reads remaining, the first two calls return nullopt and the third returns the new
    // value. The entry is erased at that point, so the caller has to apply the value or the change
    // is lost.
    const auto it = pending.find(key);
    // A change that waits for the clock lands with the other timed changes, not by reads.
    if (it == pending.end() || it->second.dueAt) {
        return std::nullopt;
    }
    if (it->second.remainingReads > 0) {
        --it->second.remainingReads;
        return std::nullopt;
    }
    const bool value = it->second.value;
    pending.erase(it);
    return value;
}

// Files an accepted flag write by its timing; true when it shows at once.
template <typename Key>
bool acceptFlag(const SimDesktopState& state, std::map<Key, SimPendingFlag>& pending, Key key,
                const SimWriteTiming& timing, bool value)
{
    // The newest write replaces whatever was pending. Without this, an older delayed value could
    // land after an immediate one and undo it. It also means that a write timed as never cancels
    // the pending one.
    pending.erase(key);
    switch (timing.kind) {
    case SimWriteTiming::Kind::immediate:
        return true;
    case SimWriteTiming::Kind::afterReads:
        pending[key] = SimPendingFlag{value, timing.reads, std::nullopt};
        return false;
    case SimWriteTiming::Kind::afterTime:
        // The read count of 0 has no effect, since shownPending() passes over entries that have a
        // due time.
        pending[key] = SimPendingFlag{value, 0, dueAt(state, timing)};
        return false;
    case SimWriteTiming::Kind::never:
        return false;
    }
    return false;
}

// Returns a copy and does not insert, unlike operator[], so asking about an unconfigured window or
// process leaves the map as it was and yields the default behaviour.
template <typename Map>
typename Map::mapped_type behaviourOf(const Map& map, const typename Map::key_type& key)
{
    const auto it = map.find(key);
    return it == map.end() ? typename Map::mapped_type{} : it->second;
}

} // namespace

// Hiding the application in front leaves nobody in front, which is written as pid 0. Showing it
// again does not give the place back. The revision goes up even when the flag already had this
// value.
void SimAccessibilityModel::setHidden(SimDesktopState& state, SimProcess& app, bool hidden)
{
    app.hidden = hidden;
    ++state.revision;
    if (hidden && state.desktop.frontmostPID == app.pid) {
        state.desktop.frontmostPID = 0;
    }
}

AXError SimAccessibilityModel::read(const QString& attribute, std::optional<AccessibilityValue>& value)
{
    const SimElementScript* own = script();
    // A scripted error beats a scripted answer, and both beat the model. They are returned before
    // the window is looked up, so a script can answer for a window that is gone, and such a read
    // does not count towards a delayed write.
    if (const AXError* error = scripted(own, &SimElementScript::readErrors, attribute)) {
        return *error;
    }
    if (const auto* answer = scripted(own, &SimElementScript::readAnswers, attribute)) {
        value = *answer;
        return AXErrorCode::success;
    }
    const Element::Target& target = element_.target();
    if (std::holds_alternative<Element::Application>(target)) {
        return readApplication(attribute, value);
    }
    if (std::holds_alternative<Element::SystemWide>(target)) {
        if (attribute == Attribute::role) {
            value = AccessibilityValue::fromText(platform::AXRole::systemWide);
            return AXErrorCode::success;
        }
        if (attribute == Attribute::focusedApplication) {
            // 0 stands for no application in front, so no element is made for it.
            if (state_.desktop.frontmostPID == 0) {
                return AXErrorCode::noValue;
            }
            value = AccessibilityValue::fromElement(applicationElement(state_.desktop.frontmostPID));
            return AXErrorCode::success;
        }
        return AXErrorCode::attributeUnsupported;
    }
    // The remaining targets, the close button included, depend on a window. Once it is gone, any
    // attribute that is not scripted gives invalidUIElement, even one the element never supported.
    SimWindow* found = window();
    if (!found) {
        return AXErrorCode::invalidUIElement;
    }
    if (std::holds_alternative<Element::CloseButton>(target)) {
        if (attribute == Attribute::role) {
            return answerText(platform::AXRole::button, value);
        }
        if (attribute == Attribute::subrole) {
            return answerText(platform::AXSubrole::closeButton, value);
        }
        if (attribute == Attribute::window) {
            value = AccessibilityValue::fromElement(windowElement(found->number));
            return AXErrorCode::success;
        }
        return AXErrorCode::attributeUnsupported;
    }
    return readWindow(*found, attribute, value);
}

AXError SimAccessibilityModel::readApplication(const QString& attribute, std::optional<AccessibilityValue>& value)
{
    SimProcess* app = process();
    if (attribute == Attribute::role) {
        return answerText(platform::AXRole::application, value);
    }
    if (attribute == Attribute::title) {
        // An empty name is turned into an absent one here, because answerText() would report an
        // empty string as a success.
        return answerText(app->name.isEmpty() ? std::nullopt : std::optional<QString>(app->name), value);
    }
    if (attribute == Attribute::windows) {
        value = AccessibilityValue::fromElements(windowElements());
        return AXErrorCode::success;
    }
    // The main and the focused window are not told apart: both are the application's front window.
    if (attribute == Attribute::mainWindow || attribute == Attribute::focusedWindow) {
        if (const SimWindow* front = frontWindow(app->pid)) {
            value = AccessibilityValue::fromElement(windowElement(front->number));
            return AXErrorCode::success;
        }
        return AXErrorCode::noValue;
    }
    if (attribute == Attribute::hidden) {
        // A delayed hide that has used up its reads lands here, before the answer is formed, so
        // this read already shows it. Through setHidden() the read can also clear the frontmost
        // application.
        if (const std::optional<bool> shown = shownPending(state_.presentation.hide, app->pid)) {
            setHidden(state_, *app, *shown);
        }
        value = AccessibilityValue::fromBoolean(app->hidden);
        return AXErrorCode::success;
    }
    if (attribute == Attribute::frontmost) {
        value = AccessibilityValue::fromBoolean(state_.desktop.frontmostPID == app->pid);
        return AXErrorCode::success;
    }
    return AXErrorCode::attributeUnsupported;
}

// The new frame is built in a copy and stored only if it differs, so a read that changes nothing
// announces no change. A position read counts down only a pending position and a size read only a
// pending size.
AXError SimAccessibilityModel::readFrame(SimWindow& window, const QString& attribute,
                                         std::optional<AccessibilityValue>& value)
{
    const auto frame = state_.accessibility.frames.find(window.number);
    const SimFrameBehaviour behaviour = frame == state_.accessibility.frames.end() ? SimFrameBehaviour{} : frame->second;
    const auto writes = state_.accessibility.pendingWrites.find(window.number);
    SimAccessibilityState::WindowWrites* pending =
        writes == state_.accessibility.pendingWrites.end() ? nullptr : &writes->second;
    // A write the application shows only after some reads counts this one.
    const auto countRead = [](std::optional<SimAccessibilityState::PendingWrite>& write) {
        // A write that waits for the clock lands with the other timed changes, not by reads.
        if (!write || write->dueAt) {
            return false;
        }
        // Same count as for flags: with two reads remaining, two reads show the old frame and the
        // third lands the write.
        if (write->remainingReads > 0) {
            --write->remainingReads;
            return false;
        }
        return true;
    };
    const bool position = attribute == Attribute::position;
    WorkspaceRect bounds = window.bounds;
    if (position) {
        if (pending && countRead(pending->position)) {
            bounds.origin = *pending->position->origin;
            pending->position.reset();
        }
        // The drift is added on each position read and kept: with a drift of 1 in x, a window at
        // 100 reads as 101, then 102. It also applies to the read that lands a pending write.
        bounds.origin = moved(bounds.origin, behaviour.originDriftPerRead);
    } else {
        if (pending && countRead(pending->size)) {
            // A size that lands can move the window as well. This read returns only the size, so
            // the caller sees the shift at its next position read.
            bounds.size = *pending->size->size;
            bounds.origin = moved(bounds.origin, behaviour.originShiftOnResize);
            pending->size.reset();
        }
        bounds.size.width += behaviour.sizeDriftPerRead.width;
        bounds.size.height += behaviour.sizeDriftPerRead.height;
    }
    // Comes after the last use of pending, which points into the map entry for this window.
    if (pending) {
        simDropSettledWrites(state_, window.number);
    }
    if (bounds != window.bounds) {
        // The announcement has to precede the assignment, while the check for the display under
        // the window needs the new bounds and so follows it. The index is invalidated only when
        // that check reports a change.
        simWillChangeWindow(state_, window.number);
        window.bounds = bounds;
        if (simJoinSpaceOfDisplayUnder(state_.desktop, window))
            state_.index.invalidate();
    }
    value = position ? AccessibilityValue::fromPoint(window.bounds.origin) : AccessibilityValue::fromSize(window.bounds.size);
    return AXErrorCode::success;
}

AXError SimAccessibilityModel::readWindow(SimWindow& window, const QString& attribute,
                                          std::optional<AccessibilityValue>& value)
{
    if (attribute == Attribute::position || attribute == Attribute::size) {
        return readFrame(window, attribute, value);
    }
    if (attribute == Attribute::role) {
        return answerText(window.role, value);
    }
    if (attribute == Attribute::subrole) {
        return answerText(window.subrole, value);
    }
    if (attribute == Attribute::title) {
        return answerText(window.title, value);
    }
    if (attribute == Attribute::minimized) {
        // Landing the delayed flag before the shared answer below lets this same read show the new
        // value.
        if (const std::optional<bool> shown = shownPending(state_.presentation.minimize, window.number)) {
            simWillChangeWindow(state_, window.number);
            setMinimized(window, *shown);
        }
    }
    if (attribute == Attribute::minimized || attribute == Attribute::fullScreen) {
        value = AccessibilityValue::fromBoolean(attribute == Attribute::minimized ? window.minimized : window.fullScreen);
        return AXErrorCode::success;
    }
    if (attribute == Attribute::main || attribute == Attribute::focused) {
        // Compares with the front window of the owning application, whichever application is
        // frontmost, so a window can be main while its application is in the background.
        const SimWindow* front = frontWindow(window.ownerPID);
        value = AccessibilityValue::fromBoolean(front && front->number == window.number);
        return AXErrorCode::success;
    }
    if (attribute == Attribute::closeButton) {
        if (!window.hasCloseButton) {
            return AXErrorCode::noValue;
        }
        // The button element carries just the window's number, and each read of this attribute
        // makes a new one.
        value = AccessibilityValue::fromElement(
            std::make_shared<Element>(element_.desktop(), window.ownerPID, Element::CloseButton{window.number}));
        return AXErrorCode::success;
    }
    if (attribute == Attribute::document) {
        return answerText(window.document, value);
    }
    if (attribute == Attribute::identifier) {
        return answerText(window.identifier, value);
    }
    return AXErrorCode::attributeUnsupported;
}

// A known attribute that cannot be written is a success with false; attributeUnsupported is kept
// for names the element does not have. On an error the out flag is not touched.
AXError SimAccessibilityModel::settable(const QString& attribute, bool& settable)
{
    if (const AXError* error = scripted(script(), &SimElementScript::settableErrors, attribute)) {
        return *error;
    }
    const Element::Target& target = element_.target();
    const auto answer = [&](bool value) {
        settable = value;
        return AXErrorCode::success;
    };
    if (std::holds_alternative<Element::Application>(target)) {
        if (attribute == Attribute::hidden || attribute == Attribute::frontmost) {
            return answer(true);
        }
        const bool known = attribute == Attribute::role || attribute == Attribute::title || attribute == Attribute::windows
            || attribute == Attribute::mainWindow || attribute == Attribute::focusedWindow;
        return known ? answer(false) : AXErrorCode::attributeUnsupported;
    }
    const SimWindow* found = window();
    // Takes the close button, the system-wide element and window elements whose window is gone.
    // For these, role is known but not settable, while position is unsupported.
    if (!found || (!std::holds_alternative<Element::Window>(target) && !std::holds_alternative<Element::Remote>(target))) {
        const bool known = attribute == Attribute::role || attribute == Attribute::subrole || attribute == Attribute::window;
        return known ? answer(false) : AXErrorCode::attributeUnsupported;
    }
    // Follows the window's own movable flag, the same one that makes writePosition() refuse, so
    // this answer and the write agree unless a script intervenes.
    if (attribute == Attribute::position) {
        return answer(found->movable);
    }
    if (attribute == Attribute::size) {
        return answer(found->resizable);
    }
    if (attribute == Attribute::minimized || attribute == Attribute::fullScreen || attribute == Attribute::main
        || attribute == Attribute::focused) {
        return answer(true);
    }
    const bool known = attribute == Attribute::role || attribute == Attribute::subrole || attribute == Attribute::title
        || attribute == Attribute::closeButton || attribute == Attribute::document || attribute == Attribute::identifier;
    return known ? answer(false) : AXErrorCode::attributeUnsupported;
}

AXError SimAccessibilityModel::write(const QString& attribute, const AccessibilityValue& value)
{
    if (const AXError* error = scripted(script(), &SimElementScript::writeErrors, attribute)) {
        return *error;
    }
    const Element::Target& target = element_.target();
    if (std::holds_alternative<Element::Application>(target)) {
        return writeApplication(attribute, value);
    }
    SimWindow* found = window();
    if (found && (std::holds_alternative<Element::Window>(target) || std::holds_alternative<Element::Remote>(target))) {
        return writeWindow(*found, attribute, value);
    }
    // Reached by the close button and the system-wide element, which take no writes, and by window
    // elements whose window is gone.
    return AXErrorCode::attributeUnsupported;
}

AXError SimAccessibilityModel::writeApplication(const QString& attribute, const AccessibilityValue& value)
{
    SimProcess* app = process();
    const std::optional<bool> flag = value.boolean();
    // The name is checked before the value, so an unsupported attribute is reported as such even
    // when the value is not a boolean.
    if (attribute != Attribute::hidden && attribute != Attribute::frontmost) {
        return AXErrorCode::attributeUnsupported;
    }
    if (!flag) {
        return AXErrorCode::illegalArgument;
    }
    if (attribute == Attribute::hidden) {
        const SimWriteTiming timing = behaviourOf(state_.presentation.applications, app->pid).hide;
        // True means the flag shows now. Otherwise the model keeps the old value until enough
        // reads or the clock bring the change in, or for good if the timing is never.
        if (acceptFlag(state_, state_.presentation.hide, app->pid, timing, *flag)) {
            setHidden(state_, *app, *flag);
        }
    } else if (*flag) {
        // Being frontmost has no timing. True takes the place at once; false gives it up only if
        // this application holds it, so another application in front is not disturbed.
        state_.desktop.frontmostPID = app->pid;
    } else if (state_.desktop.frontmostPID == app->pid) {
        state_.desktop.frontmostPID = 0;
    }
    return AXErrorCode::success;
}

AXError SimAccessibilityModel::writeWindow(SimWindow& window, const QString& attribute, const AccessibilityValue& value)
{
    if (attribute == Attribute::position) {
        return writePosition(window, value);
    }
    if (attribute == Attribute::size) {
        return writeSize(window, value);
    }
    const bool flagAttribute = attribute == Attribute::minimized || attribute == Attribute::fullScreen
        || attribute == Attribute::main || attribute == Attribute::focused;
    if (!flagAttribute) {
        return AXErrorCode::attributeUnsupported;
    }
    const std::optional<bool> flag = value.boolean();
    if (!flag) {
        return AXErrorCode::illegalArgument;
    }
    if (attribute == Attribute::minimized) {
        const SimWriteTiming timing = behaviourOf(state_.presentation.windows, window.number).minimize;
        if (acceptFlag(state_, state_.presentation.minimize, window.number, timing, *flag)) {
            simWillChangeWindow(state_, window.number);
            setMinimized(window, *flag);
        }
    } else if (attribute == Attribute::fullScreen) {
        simWillChangeWindow(state_, window.number);
        window.fullScreen = *flag;
    } else if (*flag) {
        // Only true acts, by raising the window. Writing false to main or focused succeeds and
        // changes nothing, as no other window is named to take over.
        raise(window.number);
    }
    return AXErrorCode::success;
}

// The checks run in a fixed order: a value that is not a point is illegalArgument even for an
// immovable window, and an immovable window is refused even in full screen.
AXError SimAccessibilityModel::writePosition(SimWindow& window, const AccessibilityValue& value)
{
    const std::optional<WorkspacePoint> point = value.point();
    if (!point) {
        return AXErrorCode::illegalArgument;
    }
    if (!window.movable) {
        return AXErrorCode::attributeUnsupported;
    }
    if (window.fullScreen) {
        return AXErrorCode::success;  // a full-screen window stays where the system put it
    }
    // operator[] adds a default entry for a window without one, so the reference is valid for
    // unconfigured windows too.
    const SimFrameBehaviour& behaviour = state_.accessibility.frames[window.number];
    // The offset is part of the landing place for immediate and delayed writes alike: asking for
    // {100, 50} with an offset of {0, 25} lands at {100, 75}.
    const WorkspacePoint landing = moved(*point, behaviour.positionOffset);
    auto& pending = state_.accessibility.pendingWrites[window.number].position;
    switch (behaviour.position.kind) {
    case SimWriteTiming::Kind::immediate:
        simWillChangeWindow(state_, window.number);
        window.bounds.origin = landing;
        if (simJoinSpaceOfDisplayUnder(state_.desktop, window))
            state_.index.invalidate();
        // An earlier delayed position must go, or a later read would land it over this newer one.
        pending.reset();
        break;
    case SimWriteTiming::Kind::afterReads:
        pending = SimAccessibilityState::PendingWrite{landing, std::nullopt, behaviour.position.reads, std::nullopt};
        break;
    case SimWriteTiming::Kind::afterTime:
        pending = SimAccessibilityState::PendingWrite{landing, std::nullopt, 0, dueAt(state_, behaviour.position)};
        break;
    // The write has no effect on the position, yet success is returned. A position that was
    // already pending stays filed, unlike a flag in acceptFlag().
    case SimWriteTiming::Kind::never:
        break;
    }
    // A move can enlarge the window too, at once and whatever the position's timing. Only one step
    // is added to the current size, while grow() raises the total for later size writes: with a
    // step of 10, a window 800 wide becomes 810, and a following size write of 800 lands at 820.
    if (behaviour.sizeGrowthPerWrite != WorkspaceSize{}) {
        grow(state_, window.number, behaviour);
        simWillChangeWindow(state_, window.number);
        window.bounds.size = clamped({window.bounds.size.width + behaviour.sizeGrowthPerWrite.width,
                                      window.bounds.size.height + behaviour.sizeGrowthPerWrite.height},
                                     window);
    }
    simDropSettledWrites(state_, window.number);
    return AXErrorCode::success;
}

AXError SimAccessibilityModel::writeSize(SimWindow& window, const AccessibilityValue& value)
{
    const std::optional<WorkspaceSize> size = value.size();
    if (!size) {
        return AXErrorCode::illegalArgument;
    }
    if (!window.resizable) {
        return AXErrorCode::attributeUnsupported;
    }
    if (window.fullScreen) {
        return AXErrorCode::success;
    }
    const SimFrameBehaviour& behaviour = state_.accessibility.frames[window.number];
    // Growth is counted before the landing size is worked out, so it includes this write, and it
    // is counted even when the timing is never. The limits are applied after it: asking for 800
    // with a growth of 10 and a maximum of 805 lands at 805.
    const WorkspaceSize growth = grow(state_, window.number, behaviour);
    const WorkspaceSize landing = clamped({size->width + growth.width, size->height + growth.height}, window);
    auto& pending = state_.accessibility.pendingWrites[window.number].size;
    switch (behaviour.size.kind) {
    case SimWriteTiming::Kind::immediate:
        simWillChangeWindow(state_, window.number);
        window.bounds.size = landing;
        // For an immediate write the shift is applied here; for one that lands after reads,
        // readFrame() applies it at the landing.
        window.bounds.origin = moved(window.bounds.origin, behaviour.originShiftOnResize);
        pending.reset();
        break;
    case SimWriteTiming::Kind::afterReads:
        pending = SimAccessibilityState::PendingWrite{std::nullopt, landing, behaviour.size.reads, std::nullopt};
        break;
    case SimWriteTiming::Kind::afterTime:
        pending = SimAccessibilityState::PendingWrite{std::nullopt, landing, 0, dueAt(state_, behaviour.size)};
        break;
    case SimWriteTiming::Kind::never:
        break;
    }
    simDropSettledWrites(state_, window.number);
    return AXErrorCode::success;
}

AXError SimAccessibilityModel::actionNames(std::vector<QString>& names)
{
    const Element::Target& target = element_.target();
    // Clearing first keeps names from an earlier call out of the answer. An application or
    // system-wide element therefore returns success with an empty list. The window is not looked
    // up, so its actions are listed even when it is gone.
    names.clear();
    if (std::holds_alternative<Element::Window>(target) || std::holds_alternative<Element::Remote>(target)) {
        names.push_back(platform::AXAction::raise);
    } else if (std::holds_alternative<Element::CloseButton>(target)) {
        names.push_back(platform::AXAction::press);
    }
    return AXErrorCode::success;
}

AXError SimAccessibilityModel::perform(const QString& action)
{
    if (const AXError* error = scripted(script(), &SimElementScript::actionErrors, action)) {
        return *error;
    }
    const Element::Target& target = element_.target();
    SimWindow* found = window();
    const bool windowLike = std::holds_alternative<Element::Window>(target) || std::holds_alternative<Element::Remote>(target);
    if (found && windowLike && action == platform::AXAction::raise) {
        // An application can accept the raise without the focus moving. The caller gets success
        // either way and has to read the focus back to know.
        if (behaviourOf(state_.presentation.windows, found->number).raiseMovesFocus) {
            raise(found->number);
        }
        return AXErrorCode::success;
    }
    if (found && std::holds_alternative<Element::CloseButton>(target) && action == platform::AXAction::press) {
        return pressClose(found->number);
    }
    // Also the answer for raise or press when the window no longer exists.
    return AXErrorCode::actionUnsupported;
}

AXError SimAccessibilityModel::pressClose(std::uint32_t number)
{
    const auto scripted = state_.accessibility.closeBehaviours.find(number);
    // A window with no configured behaviour closes at once.
    const SimCloseBehaviour behaviour =
        scripted == state_.accessibility.closeBehaviours.end() ? SimCloseBehaviour::immediate() : scripted->second;
    switch (behaviour.kind) {
    case SimCloseBehaviour::Kind::immediate:
        removeWindow(number);
        break;
    // Both kinds leave the window in the model and file a close with a probe count; they differ
    // only in the busy mark stored with it.
    case SimCloseBehaviour::Kind::afterProbes:
    case SimCloseBehaviour::Kind::busy:
        // A second press does not restart a close already under way.
        state_.accessibility.pendingCloses.try_emplace(
            number, SimAccessibilityState::PendingClose{behaviour.probes, behaviour.kind == SimCloseBehaviour::Kind::busy});
        break;
    case SimCloseBehaviour::Kind::saveSheet:
        // The window stays open and is only marked as showing a sheet. Pressing again adds
        // nothing, since its number is already there.
        state_.accessibility.saveSheets.insert(number);
        break;
    case SimCloseBehaviour::Kind::disabled:
        // The one kind that reports failure; for the others success means the press was accepted,
        // not that the window is gone.
        return AXErrorCode::cannotComplete;
    }
    return AXErrorCode::success;
}

} // namespace sorvan::sim
