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

    friend bool operator==(const WorkspaceSceneTarget&, const WorkspaceSceneTarget&) = default;
};

} // namespace sorvan
