#pragma once

#include "foundation/Geometry.h"
#include "model/WindowBooleanState.h"
#include "model/WorkspaceWindowMatch.h"
#include "system/windows/records/WorkspaceWindowID.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace sorvan {

// What one inspection of a window found.
struct WorkspaceWindow {
    WorkspaceWindowID id;
    QString title; // the application's title when the window has none
    WorkspaceRect bounds; // top-left origin of the primary display, y down
    std::optional<bool> minimized; // absent when the read failed
    bool supportsClose = false;
    std::optional<bool> canMove;
    bool isStandard = false;
    std::optional<QString> unavailableReason; // why it cannot join a Scene; absent when it can
    WorkspaceWindowMatch windowMatch;
    WindowBooleanState minimizedState;
    WindowBooleanState hiddenState;
    std::optional<std::uint32_t> exactWindowID; // the window server's number, once established
    std::vector<QString> identityDiagnostics;
    WindowBooleanState userWindowState;
    WindowBooleanState orderedInState;

    // Field by field; bounds exactly, texts under canonical equivalence.
    friend bool operator==(const WorkspaceWindow& a, const WorkspaceWindow& b);
};

} // namespace sorvan
