#pragma once

#include "foundation/Geometry.h"
#include "model/WorkspaceLocationEvidence.h"

#include <cstdint>

namespace sorvan {

// The resolved place where a Scene is about to be applied: its display and Space and that
// screen's visible frame in the windowing system's global coordinates.
struct WorkspaceSceneTarget {
    WorkspaceLocationEvidence position;
    std::uint32_t displayID = 0;
    WorkspaceRect visibleFrame;
    double primaryDisplayHeight = 0;
    bool separateSpaces = false;

    // Whether two resolutions name the same place to apply to: the same run, display, desktop
    // (number and identity) and saved time, the same display number, visible frame, primary
    // display height and Space arrangement. The display name and the desktop label are left out:
    // they are display texts (the label follows the language in effect), so switching the
    // language between two resolutions does not make the desktop look changed.
    bool isSamePlace(const WorkspaceSceneTarget& other) const
    {
        return position.runtimeSessionID == other.position.runtimeSessionID
            && position.displayUUID == other.position.displayUUID && position.spaceID == other.position.spaceID
            && position.spaceUUID == other.position.spaceUUID && position.observedAt == other.position.observedAt
            && displayID == other.displayID && visibleFrame == other.visibleFrame
            && primaryDisplayHeight == other.primaryDisplayHeight && separateSpaces == other.separateSpaces;
    }

    friend bool operator==(const WorkspaceSceneTarget&, const WorkspaceSceneTarget&) = default;
};

} // namespace sorvan
