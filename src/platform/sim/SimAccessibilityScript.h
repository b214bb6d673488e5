#pragma once

#include "foundation/Geometry.h"
#include "platform/AccessibilityElement.h"
#include "platform/AccessibilityValue.h"

#include <QString>
#include <QUrl>

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

namespace sorvan::sim {

// Answers of one application's or one window's accessibility element that differ from what
// the model gives. Attributes are named as the interface names them ("AXMinimized").
struct SimElementScript {
    std::map<QString, platform::AXError> readErrors;
    // Success with this value, or with no value at all.
    std::map<QString, std::optional<platform::AccessibilityValue>> readAnswers;
    std::map<QString, platform::AXError> settableErrors;
    std::map<QString, platform::AXError> writeErrors;
    std::map<QString, platform::AXError> actionErrors;
    // The application does not answer: every call waits the messaging time-out, then fails
    // with cannotComplete.
    bool hangs = false;
};

// When an accepted change of a window or an application shows.
struct SimWriteTiming {
    enum class Kind { immediate, afterReads, afterTime, never };
    Kind kind = Kind::immediate;
    int reads = 0;
    std::chrono::nanoseconds delay{0};

    static SimWriteTiming immediate() { return {}; }
    // The next `reads` reads of the attribute still give the old value; the read after them
    // gives the new one.
    static SimWriteTiming afterReads(int reads) { return {Kind::afterReads, reads, {}}; }
    // The change shows once the desktop's clock has moved `delay` past the write, whatever was
    // read meanwhile: an application that settles in 200 ms looks the same to a caller that
    // reads once as to one that reads every millisecond.
    static SimWriteTiming afterTime(std::chrono::nanoseconds delay) { return {Kind::afterTime, 0, delay}; }
    // Accepted, and never shown.
    static SimWriteTiming never() { return {Kind::never, 0, {}}; }

    friend bool operator==(const SimWriteTiming&, const SimWriteTiming&) = default;
};

// How a window's application answers writes and reads of its frame. Sizes are also clamped
// to the window's minimum and maximum size.
struct SimFrameBehaviour {
    SimWriteTiming position;
    SimWriteTiming size;
    // Every position write lands this far from the point asked for.
    WorkspacePoint positionOffset;
    // Every size write that shows also moves the origin by this.
    WorkspacePoint originShiftOnResize;
    // Every read of the position (or size) first moves the window by this, so no two reads agree.
    WorkspacePoint originDriftPerRead;
    WorkspaceSize sizeDriftPerRead;
    // Every write of the frame grows the window by this more than the write before did: a size
    // write lands that far beyond the size asked, a position write widens the window by this. An
    // application still growing its window, whatever it is asked.
    WorkspaceSize sizeGrowthPerWrite;

    friend bool operator==(const SimFrameBehaviour&, const SimFrameBehaviour&) = default;
};

// How a window's application answers a press of the window's close button.
struct SimCloseBehaviour {
    enum class Kind { immediate, afterProbes, busy, saveSheet, disabled };
    Kind kind = Kind::immediate;
    int probes = 0;

    // The window closes with the press.
    static SimCloseBehaviour immediate() { return {}; }
    // The window still answers the next `probes` calls on it; the call after them finds it closed.
    static SimCloseBehaviour afterProbes(int probes) { return {Kind::afterProbes, probes}; }
    // The application is busy closing: the next `probes` calls on the window wait out their
    // messaging time-out and fail with cannotComplete; the call after them finds it closed.
    static SimCloseBehaviour busy(int probes) { return {Kind::busy, probes}; }
    // The application asks whether to save first: a sheet opens and the window stays.
    static SimCloseBehaviour saveSheet() { return {Kind::saveSheet, 0}; }
    // The close button is disabled: the press fails and nothing happens.
    static SimCloseBehaviour disabled() { return {Kind::disabled, 0}; }

    friend bool operator==(const SimCloseBehaviour&, const SimCloseBehaviour&) = default;
};

// The accessibility side of the simulated desktop: scripts, and what the interface keeps
// between calls.
struct SimAccessibilityState {
    struct PendingWrite {
        std::optional<WorkspacePoint> origin;
        std::optional<WorkspaceSize> size;
        int remainingReads = 0;
        // Set for a write that shows at this moment of the desktop's clock; reads do not count.
        std::optional<std::chrono::nanoseconds> dueAt;
    };
    struct WindowWrites {
        std::optional<PendingWrite> position;
        std::optional<PendingWrite> size;
    };

    std::map<std::int32_t, SimElementScript> applications;
    std::map<std::uint32_t, SimElementScript> windows;
    std::map<std::uint32_t, SimFrameBehaviour> frames;
    std::map<std::uint32_t, WindowWrites> pendingWrites;
    // By window: how far beyond the size asked its growing application lands the next write.
    std::map<std::uint32_t, WorkspaceSize> sizeGrowth;
    // By window: the creation serials at which the application replaced the window's element.
    // Elements made before one of them are invalid.
    std::map<std::uint32_t, std::vector<std::uint64_t>> replacements;
    // The time-out of every element without one of its own, in seconds.
    float defaultMessagingTimeout = 6.0F;
    bool refusesValueCreation = false;
    std::set<std::int32_t> refusedActivations;
    std::vector<QUrl> openedURLs;
    // Windows whose application took them out of the display order and dropped their
    // elements: every element of them answers invalidUIElement and the application lists
    // none, while the window server still has the window.
    std::set<std::uint32_t> withdrawnWindows;
    // How long making one element from a remote token blocks. Never free by default: like the
    // real cross-process call it stands for, each probe spends time, so a search bounded by
    // time (background-window discovery) ends under a virtual clock too, also when what it
    // looks for can never be found (a withdrawn window).
    std::chrono::nanoseconds remoteElementCost{std::chrono::microseconds(100)};

    // Closing. A pressed window that is closing: the calls it still answers, and whether its
    // application is busy meanwhile.
    struct PendingClose {
        int remainingCalls = 0;
        bool busy = false;
    };
    std::map<std::uint32_t, SimCloseBehaviour> closeBehaviours;
    std::map<std::uint32_t, PendingClose> pendingCloses;
    std::set<std::uint32_t> saveSheets;  // windows showing a save sheet after a close press
};

} // namespace sorvan::sim
