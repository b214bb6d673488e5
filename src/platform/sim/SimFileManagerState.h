#pragma once

#include "foundation/Geometry.h"
#include "platform/AppleEventDescriptor.h"
#include "platform/ErrorObject.h"
#include "platform/FourCharCode.h"
#include "platform/ScriptingValue.h"
#include "platform/sim/SimPresentationScript.h"

#include <QString>

#include <chrono>
#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

namespace sorvan::sim {

// What a browser window of the file manager shows: a folder, by its URL and label index, or
// a place that is no folder (Recents, Shared, AirDrop), whose target no read can get.
struct SimFileManagerTarget {
    QString url;
    std::int64_t labelIndex = 0;
    bool isVirtualPlace = false;

    static SimFileManagerTarget folder(QString url, std::int64_t labelIndex = 0) { return {std::move(url), labelIndex, false}; }
    static SimFileManagerTarget virtualPlace() { return {QString(), 0, true}; }

    friend bool operator==(const SimFileManagerTarget&, const SimFileManagerTarget&) = default;
};

// A scripting-bridge read that answers otherwise than the model: it fails, telling its error
// to the application's delegate, leaving one as the object's last error, or both (the two may
// differ); or, without an error, it gives this value (nothing: no value at all).
struct SimScriptingAnswer {
    std::optional<platform::ErrorObject> delegateError;
    std::optional<platform::ErrorObject> lastError;
    std::optional<platform::ScriptingValue> value;

    static SimScriptingAnswer fails(const platform::ErrorObject& error) { return {error, error, std::nullopt}; }
    static SimScriptingAnswer answers(platform::ScriptingValue value) { return {std::nullopt, std::nullopt, std::move(value)}; }
    static SimScriptingAnswer answersNothing() { return {}; }
};

// Which events to a window a script answers: the event id and, for reads and writes of a
// property, its code (0 for the other events).
struct SimFileManagerEventKey {
    platform::FourCharCode eventID;
    platform::FourCharCode property;

    friend auto operator<=>(const SimFileManagerEventKey&, const SimFileManagerEventKey&) = default;
};

// An event answered otherwise than the model: it fails with the error (the file manager put it
// into its reply and did nothing), or its reply holds this direct object, or none at all.
struct SimFileManagerEventAnswer {
    std::optional<platform::ErrorObject> error;
    std::optional<platform::AppleEventDescriptor> directObject;
    bool withoutDirectObject = false;

    static SimFileManagerEventAnswer fails(const platform::ErrorObject& error) { return {error, std::nullopt, false}; }
    static SimFileManagerEventAnswer replies(platform::AppleEventDescriptor directObject)
    {
        return {std::nullopt, std::move(directObject), false};
    }
    static SimFileManagerEventAnswer repliesWithoutDirectObject() { return {std::nullopt, std::nullopt, true}; }
};

// When the file manager shows what it accepted. Collapsing is counted in reads of the
// collapsed property, bounds in reads of the bounds, and bringing a window to the front or
// closing it in reads of the list of browser windows; a timing in clock time is the same for
// all four.
struct SimFileManagerTimings {
    SimWriteTiming collapse;
    SimWriteTiming bounds;
    SimWriteTiming raise;
    SimWriteTiming close;
};

// The file manager's side of one of its browser windows; the window itself (number, owner,
// name, bounds, minimum size, collapsed as minimised, resizable) is the window server's.
struct SimFileManagerWindow {
    SimFileManagerTarget target;
    SimFileManagerTimings timings;
    // How often the list of browser windows names the window (a file manager that lists one
    // window twice, or not at all).
    int listings = 1;
    std::map<platform::FourCharCode, SimScriptingAnswer> propertyReads;
    std::map<platform::FourCharCode, SimScriptingAnswer> targetReads;
    std::map<SimFileManagerEventKey, SimFileManagerEventAnswer> events;

    // Accepted changes that do not show yet.
    std::optional<SimPendingFlag> pendingCollapse;
    struct PendingBounds {
        WorkspaceRect bounds;
        int remainingReads = 0;
        std::optional<std::chrono::nanoseconds> dueAt;  // set: shows at this moment, reads do not count
    };
    std::optional<PendingBounds> pendingBounds;
    std::optional<int> pendingRaise;  // remaining list reads
    std::optional<int> pendingClose;
    // A raise or close that shows at this moment of the desktop's clock.
    std::optional<std::chrono::nanoseconds> raiseDueAt;
    std::optional<std::chrono::nanoseconds> closeDueAt;
};

// The simulated file manager: its browser windows by window number, and how it answers.
struct SimFileManagerState {
    std::map<std::uint32_t, SimFileManagerWindow> windows;
    // The list of browser windows answered otherwise than the model.
    std::optional<SimScriptingAnswer> browserWindows;
    // Every answer comes this late; one that would come at or after the caller's time-out
    // never comes.
    std::chrono::nanoseconds lag{0};
    // No scripting application can be made for the file manager.
    bool scriptingUnavailable = false;
    // Every event sent to any application, in sending order.
    std::vector<platform::AppleEventDescriptor> sentEvents;
};

} // namespace sorvan::sim
