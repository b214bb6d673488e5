#pragma once

#include "system/windows/records/WorkspaceWindow.h"

namespace sorvan::test {

// A standard, movable, visible window with the identity `id`, as the editor lists one.
inline WorkspaceWindow listedWindow(const WorkspaceWindowID& id)
{
    return WorkspaceWindow::standard(id, QStringLiteral("Window %1").arg(id.windowID), {{0, 25}, {800, 600}});
}

} // namespace sorvan::test
