#pragma once

#include "system/windows/records/WorkspaceWindow.h"

namespace sorvan::test {

// A standard, movable, visible window with the identity `id`, as the editor lists one.
inline WorkspaceWindow listedWindow(const WorkspaceWindowID& id)
{
    return WorkspaceWindow{.id = id,
                           .title = QStringLiteral("Window %1").arg(id.windowID),
                           .bounds = {{0, 25}, {800, 600}},
                           .minimized = false,
                           .supportsClose = true,
                           .canMove = true,
                           .isStandard = true,
                           .unavailableReason = std::nullopt,
                           .windowMatch = {},
                           .minimizedState = WindowBooleanState::value(false),
                           .hiddenState = WindowBooleanState::value(false),
                           .exactWindowID = std::nullopt,
                           .identityDiagnostics = {},
                           .userWindowState = WindowBooleanState::value(true),
                           .orderedInState = WindowBooleanState::value(true)};
}

} // namespace sorvan::test
