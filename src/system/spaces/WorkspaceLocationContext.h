#pragma once

#include "foundation/Geometry.h"
#include "model/WorkspaceLocationEvidence.h"
#include "model/WorkspaceSpaceTopology.h"
#include "platform/DisplayServices.h"
#include "platform/ScreenList.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace sorvan {

// One Space as location badges see it.
struct WorkspaceLocationSpace {
    enum class Kind { desktop, fullScreen, other };

    std::uint64_t id = 0;
    Kind kind = Kind::desktop;
    std::optional<QString> uuid;
    // Its place in its display's list as the window server gives it, from 0: a person counts
    // the desktops of each display from 1, so this plus one is its number.
    int orderIndex = 0;

    static Kind kindOf(const WorkspaceSpaceKind& kind);

    friend bool operator==(const WorkspaceLocationSpace&, const WorkspaceLocationSpace&) = default;
};

// One display as location badges see it, named by its display key.
struct WorkspaceLocationDisplay {
    QString id;
    QString name;
    WorkspaceRect frame;  // global top-left space
    std::vector<std::uint64_t> spaceIDs;
    std::optional<std::uint64_t> currentSpaceID;

    friend bool operator==(const WorkspaceLocationDisplay&, const WorkspaceLocationDisplay&) = default;
};

// The displays and Spaces of one topology read, with what the caller knows about it. An
// immutable value; callers rebuild it whenever they read the topology again.
struct WorkspaceLocationContext {
    // In the topology's order, the primary display first: a display's badge number is its
    // 1-based position here.
    std::vector<WorkspaceLocationDisplay> displays;
    // Every Space of every display group, in group order.
    std::vector<WorkspaceLocationSpace> spaces;
    // The display the caller treats as current (the one showing it).
    std::optional<QString> currentDisplayID;
    // The topology read made no diagnostic, so "current" marks can be trusted.
    bool currentStateIsVerified = false;
    // The caller's summary of what went wrong reading the topology.
    std::optional<QString> diagnostic;

    static WorkspaceLocationContext fromTopology(const WorkspaceSpaceTopology& topology,
                                                 std::optional<QString> currentDisplayID, bool currentStateIsVerified,
                                                 std::optional<QString> diagnostic);

    // The key a display is named by wherever Sorvan keys displays: its UUID text, or without
    // one "runtime-display:" and its number.
    static QString displayKey(const std::optional<QString>& uuid, std::uint32_t displayNumber);
    // The display key of a screen; nothing without a screen or a screen number. Main actor only.
    static std::optional<QString> displayKeyForScreen(const std::optional<platform::Screen>& screen,
                                                      const platform::DisplayServices& displays);

    // The key of the display that holds the larger part of a frame (global top-left space);
    // nothing for an empty or non-finite frame, a frame on no display, or a tie within 0.001.
    std::optional<QString> displayForFrame(const WorkspaceRect& frame) const;

    // `spaces` with later repeats of a Space number left out, in topology order.
    std::vector<WorkspaceLocationSpace> uniqueSpaces() const;

    // Whether a verified reading shows another desktop than the saved one in front on the
    // saved display; false when that is not known (an unverified reading, a display or
    // desktop not in it).
    bool showsAnotherDesktopThan(const WorkspaceLocationEvidence& place) const;

    friend bool operator==(const WorkspaceLocationContext&, const WorkspaceLocationContext&) = default;
};

} // namespace sorvan
