/*
 * Builds a table of callable window-server and accessibility functions, keyed by name, that answer
 * from a simulated desktop. The lambdas reach the model through the desktop's answer and
 * answerChanging, the latter where a call alters state, and pass it to the helpers in the
 * anonymous namespace. Those helpers check the connection first, then look for a scripted answer,
 * and only then work one out from the modelled displays, Spaces and windows. Functions that
 * capture the desktop share its ownership, so the table keeps it alive.
 */
#include "platform/sim/SimPrivateFunctions.h"

#include "platform/PrivateWindowServerFunctions.h"
#include "platform/sim/SimAccessibilityElement.h"
#include "platform/sim/SimDesktop.h"

#include <algorithm>

namespace sorvan::sim {

namespace fn = platform::PrivateWindowServerFunctions;
using platform::Value;

namespace {

const QString displayIdentifierKey = QStringLiteral("Display Identifier");
const QString spacesKey = QStringLiteral("Spaces");
const QString currentSpaceKey = QStringLiteral("Current Space");

// Applies scripted edits to a finished entry: a key with a value is added or replaced, a key
// without one is removed, and null edits leave the entry as it is. With edits of "type" to 4 and
// "uuid" to nothing, the entry keeps its ids, gets type 4 and loses its uuid. The map is taken by
// value, so the caller's copy stays unchanged.
Value edited(Value::Map entry, const SimEntryEdits* edits)
{
    if (edits) {
        for (const auto& [key, value] : *edits) {
            if (value) {
                entry[key] = *value;
            } else {
                // Erasing a key that the entry does not have does nothing.
                entry.erase(key);
            }
        }
    }
    return Value::fromMap(std::move(entry));
}

// Returns a pointer into the script's map, or null when nothing is scripted, which edited()
// accepts. The key must have exactly the map's key type, because the template deduces it from both
// arguments.
template <typename Key>
const SimEntryEdits* editsFor(const std::map<Key, SimEntryEdits>& all, Key key)
{
    const auto it = all.find(key);
    return it == all.end() ? nullptr : &it->second;
}

// The same id goes under both "id64" and "ManagedSpaceID". Edits come last, so a script can make
// the two disagree or drop either of them.
Value spaceEntry(const SimDesktopState& state, const SimSpace& space)
{
    const auto id = static_cast<std::int64_t>(space.id);
    return edited({{QStringLiteral("id64"), Value::fromSigned(id)},
                   {QStringLiteral("ManagedSpaceID"), Value::fromSigned(id)},
                   {QStringLiteral("type"), Value::fromSigned(space.type)},
                   {QStringLiteral("uuid"), Value::fromText(space.uuid)}},
                  editsFor(state.script.spaceEntryEdits, space.id));
}

// One managed display group: a display's own Spaces, or with shared Spaces all of them.
Value groupEntry(const SimDesktopState& state, const SimDisplay& keyDisplay, const QString& identifier,
                 const std::vector<SimSpace>& spaces, std::uint64_t current)
{
    Value::Array entries;
    // Points into the spaces argument, which does not change here. It stays null when no Space has
    // the current id, and the group then has no "Current Space" key.
    const SimSpace* currentSpace = nullptr;
    for (const SimSpace& space : spaces) {
        entries.push_back(spaceEntry(state, space));
        if (space.id == current) {
            currentSpace = &space;
        }
    }
    // Raw entries go in one after another, each at a position in the array as it has grown so far.
    // With Spaces S1 and S2, raw A at 0 and then B at 1 give A, B, S1, S2; a position past the
    // end, such as 9, is cut to the array's size and appends.
    const auto raw = state.script.rawSpaceEntries.find(keyDisplay.id);
    if (raw != state.script.rawSpaceEntries.end()) {
        for (const auto& [position, entry] : raw->second) {
            entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(std::min(position, entries.size())), entry);
        }
    }
    Value::Map group{{displayIdentifierKey, Value::fromText(identifier)}, {spacesKey, Value::fromArray(entries)}};
    if (currentSpace) {
        // Built by the same function as the entry in the list, so scripted edits of this Space
        // show in both places.
        group[currentSpaceKey] = spaceEntry(state, *currentSpace);
    }
    // Group edits run after everything else and can therefore replace or remove even the Spaces
    // list.
    return edited(std::move(group), editsFor(state.script.groupEntryEdits, keyDisplay.id));
}

// With separate Spaces each display gives its own group, in display order. With shared Spaces
// there is one group named "Main", which joins the Spaces of all displays.
Value managedDisplaySpaces(const SimDesktopState& state)
{
    const SimDesktopSetup& desktop = state.desktop;
    Value::Array groups;
    if (desktop.separateSpaces) {
        for (const SimDisplay& display : desktop.displays) {
            groups.push_back(groupEntry(state, display, display.uuid.value_or(QString()), display.spaces,
                                        display.currentSpace));
        }
    } else if (!desktop.displays.empty()) {
        std::vector<SimSpace> all;
        for (const SimDisplay& display : desktop.displays) {
            all.insert(all.end(), display.spaces.begin(), display.spaces.end());
        }
        // The first display supplies the shared group's current Space and the key for its scripted
        // edits and raw entries, so those scripted under another display's id have no effect in
        // this mode.
        const SimDisplay& primary = desktop.displays.front();
        groups.push_back(groupEntry(state, primary, QStringLiteral("Main"), all, primary.currentSpace));
    }
    // Raw groups follow the modelled ones and are listed even when the desktop has no displays.
    groups.insert(groups.end(), state.script.rawGroupEntries.begin(), state.script.rawGroupEntries.end());
    return Value::fromArray(std::move(groups));
}

// Zero is refused even when it equals the scripted id, so a script that sets the connection ID to
// 0 makes every checked call fail.
bool connected(const SimDesktopState& state, std::int32_t connection)
{
    return connection != 0 && connection == state.script.connectionID;
}

// Yields an empty list for a value that is no array. Elements are not filtered, so callers still
// have to check that each one is a number.
std::vector<Value> numbersIn(const Value& array)
{
    const Value::Array* elements = array.array();
    return elements ? *elements : std::vector<Value>{};
}

std::vector<std::uint32_t> windowNumbersIn(const Value& windows)
{
    std::vector<std::uint32_t> numbers;
    for (const Value& element : numbersIn(windows)) {
        if (const auto number = element.number()) {
            numbers.push_back(number->uint32Value());
        }
    }
    return numbers;
}

// Collects the Spaces of all the windows asked about. The set drops duplicates and sorts by id:
// window 7 on Spaces 3 and 1 with window 9 on Space 3 gives 1, 3. Unknown windows add nothing, and
// a wrong connection gives no value rather than an empty array.
std::optional<Value> spacesForWindows(const SimDesktopState& state, std::int32_t connection, const Value& windows)
{
    if (!connected(state, connection)) {
        return std::nullopt;
    }
    std::set<std::uint64_t> spaces;
    for (const Value& element : numbersIn(windows)) {
        const auto number = element.number();
        if (!number) {
            continue;
        }
        const std::uint32_t window = number->uint32Value();
        const auto scripted = state.script.windowSpaces.find(window);
        if (scripted != state.script.windowSpaces.end()) {
            // The first window in the list with a scripted answer decides the whole result; Spaces
            // gathered from earlier windows are discarded.
            return scripted->second.value;
        }
        for (const std::uint32_t position : state.index.numbered(state.desktop, window)) {
            const SimWindow& w = state.desktop.windows[position];
            spaces.insert(w.spaces.begin(), w.spaces.end());
        }
    }
    Value::Array result;
    for (const std::uint64_t space : spaces) {
        result.push_back(Value::fromSigned(static_cast<std::int64_t>(space)));
    }
    return Value::fromArray(std::move(result));
}

// Takes the same steps in the other direction: the first asked Space with a scripted answer
// decides the result, and elements that are not numbers are skipped.
std::optional<Value> windowsOnSpaces(const SimDesktopState& state, std::int32_t connection, const Value& spaces)
{
    if (!connected(state, connection)) {
        return std::nullopt;
    }
    std::set<std::uint64_t> asked;
    for (const Value& element : numbersIn(spaces)) {
        const auto number = element.number();
        if (!number) {
            continue;
        }
        const auto scripted = state.script.spaceWindows.find(number->uint64Value());
        if (scripted != state.script.spaceWindows.end()) {
            return scripted->second.value;
        }
        asked.insert(number->uint64Value());
    }
    // The windows on any asked Space, front to back, each once.
    std::vector<std::uint32_t> positions;
    for (const std::uint64_t space : asked) {
        const SimDesktopIndex::Positions on = state.index.onSpace(state.desktop, space);
        positions.insert(positions.end(), on.begin(), on.end());
    }
    // Positions index the desktop's window list, so sorting them restores its order across Spaces.
    // It also puts duplicates side by side, as std::unique needs: 0, 2 from one Space and 1, 2
    // from another become 0, 1, 2.
    std::sort(positions.begin(), positions.end());
    positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
    Value::Array result;
    result.reserve(positions.size());
    for (const std::uint32_t position : positions) {
        result.push_back(Value::fromSigned(state.desktop.windows[position].number));
    }
    return Value::fromArray(std::move(result));
}

// Unscripted, a known window succeeds and an unknown one is an illegal argument that leaves the
// output untouched. A null output pointer is accepted and simply not written.
std::int32_t windowIsOrderedIn(const SimDesktopState& state, std::int32_t connection, std::uint32_t window,
                               std::uint8_t* orderedIn)
{
    if (!connected(state, connection)) {
        return platform::CGErrorCode::invalidConnection;
    }
    const auto scripted = state.script.orderedIn.find(window);
    if (scripted != state.script.orderedIn.end()) {
        // Output and error are scripted independently, so a call can write a value and still fail,
        // or succeed without writing one.
        if (scripted->second.output && orderedIn) {
            *orderedIn = *scripted->second.output;
        }
        return scripted->second.error;
    }
    if (const SimWindow* w = simWindowNumbered(state.desktop, state.index, window)) {
        if (orderedIn) {
            *orderedIn = w->orderedIn ? 1 : 0;
        }
        return platform::CGErrorCode::success;
    }
    return platform::CGErrorCode::illegalArgument;
}

// Shows the Space on the display that holds it, when the identifier names that display's group:
// its UUID with separate Spaces, else the one shared group.
std::int32_t setCurrentSpace(SimDesktopState& state, std::int32_t connection, const QString& identifier,
                             std::uint64_t space)
{
    if (!connected(state, connection)) {
        return platform::CGErrorCode::invalidConnection;
    }
    SimDesktopSetup& desktop = state.desktop;
    // The first display that holds the Space settles the call. When the identifier does not name
    // its group, the call fails without looking at further displays.
    for (SimDisplay& display : desktop.displays) {
        const bool holds = std::any_of(display.spaces.begin(), display.spaces.end(),
                                       [&](const SimSpace& s) { return s.id == space; });
        if (!holds) {
            continue;
        }
        // UUIDs match in either letter case, and a display without one cannot be named. "Main" has
        // to match exactly.
        const bool named = desktop.separateSpaces
            ? display.uuid && display.uuid->compare(identifier, Qt::CaseInsensitive) == 0
            : identifier == QStringLiteral("Main");
        if (!named) {
            return platform::CGErrorCode::illegalArgument;
        }
        // With shared Spaces the group's current Space is the primary display's.
        SimDisplay& shown = desktop.separateSpaces ? display : desktop.displays.front();
        // With shared Spaces, showing Space 5 of the second display sets the first display's
        // current Space to 5, which is where managedDisplaySpaces() reads it back.
        shown.currentSpace = space;
        return platform::CGErrorCode::success;
    }
    // No display holds the Space, so nothing has changed.
    return platform::CGErrorCode::illegalArgument;
}

} // namespace

// Each lambda is wrapped in its declared function type before it is stored, because std::any gives
// a value back only as the exact type it holds. A bare lambda would make the caller's cast fail.
std::map<QString, std::any> makePrivateWindowServerFunctions(const std::shared_ptr<SimDesktop>& desktop)
{
    std::map<QString, std::any> functions;
    functions[fn::mainConnectionIDName] = fn::MainConnectionID([desktop] {
        return desktop->answer(fn::mainConnectionIDName,
                               [](const SimDesktopState& state) { return state.script.connectionID; });
    });
    functions[fn::copyManagedDisplaySpacesName] = fn::CopyManagedDisplaySpaces([desktop](std::int32_t connection) {
        return desktop->answer(fn::copyManagedDisplaySpacesName,
                               [&](const SimDesktopState& state) -> std::optional<Value> {
                                   if (!connected(state, connection)) {
                                       return std::nullopt;
                                   }
                                   // A scripted answer replaces the whole list, including raw
                                   // groups and edits, but only after the connection check.
                                   if (state.script.managedDisplaySpaces) {
                                       return state.script.managedDisplaySpaces->value;
                                   }
                                   return managedDisplaySpaces(state);
                               });
    });
    functions[fn::copySpacesForWindowsName] =
        fn::CopySpacesForWindows([desktop](std::int32_t connection, std::int32_t, const Value& windows) {
            // Reading can change the model here, hence answerChanging. The moves are settled
            // before the connection is checked, so a call refused for its connection counts as a
            // read too.
            return desktop->answerChanging(fn::copySpacesForWindowsName, [&](SimDesktopState& state) {
                // A move that waits for reads of the window's Spaces lands before this one answers.
                settlePendingSpaceMoves(state, windowNumbersIn(windows));
                return spacesForWindows(state, connection, windows);
            });
        });
    // The second, fourth and last arguments are ignored. The tag bit is set before the desktop is
    // asked, so it appears for a refused connection as well, and bits the caller had set are kept.
    functions[fn::copyWindowsWithOptionsAndTagsName] = fn::CopyWindowsWithOptionsAndTags(
        [desktop](std::int32_t connection, std::uint32_t, const Value& spaces, std::uint32_t, std::uint64_t* setTags,
                  std::uint64_t*) {
            // The window server reports tag bits back; callers must not depend on them.
            if (setTags) {
                *setTags |= 0x1;
            }
            return desktop->answer(fn::copyWindowsWithOptionsAndTagsName, [&](const SimDesktopState& state) {
                return windowsOnSpaces(state, connection, spaces);
            });
        });
    functions[fn::windowIsOrderedInName] =
        fn::WindowIsOrderedIn([desktop](std::int32_t connection, std::uint32_t window, std::uint8_t* orderedIn) {
            return desktop->answer(fn::windowIsOrderedInName, [&](const SimDesktopState& state) {
                return windowIsOrderedIn(state, connection, window, orderedIn);
            });
        });
    functions[fn::managedDisplaySetCurrentSpaceName] = fn::ManagedDisplaySetCurrentSpace(
        [desktop](std::int32_t connection, const QString& identifier, std::uint64_t space) {
            return desktop->answerChanging(fn::managedDisplaySetCurrentSpaceName, [&](SimDesktopState& state) {
                return setCurrentSpace(state, connection, identifier, space);
            });
        });
    // Needs no desktop, since the element itself knows its window. A null element, or one of
    // another implementation, fails the cast and is reported as an illegal argument, as is a null
    // output pointer.
    functions[fn::getWindowName] =
        fn::GetWindow([](const platform::AccessibilityElement& element, std::uint32_t* windowNumber) {
            const auto* simElement = dynamic_cast<const SimAccessibilityElement*>(element.get());
            if (!simElement || !windowNumber) {
                return platform::AXErrorCode::illegalArgument;
            }
            return simElement->windowNumber(*windowNumber);
        });
    functions[fn::createWithRemoteTokenName] = fn::CreateWithRemoteToken([desktop](const QByteArray& token) {
        // The cost is only read inside the answer; the blocking happens after it returns, so the
        // desktop's lock is not held during the wait.
        const std::chrono::nanoseconds cost = desktop->answer(
            fn::createWithRemoteTokenName, [](const SimDesktopState& state) { return state.accessibility.remoteElementCost; });
        if (cost > std::chrono::nanoseconds::zero()) {
            desktop->block(cost);
        }
        return SimAccessibilityElement::fromRemoteToken(desktop, token);
    });
    return functions;
}

} // namespace sorvan::sim
