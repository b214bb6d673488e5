#pragma once

namespace sorvan {

class WorkspaceSessionController;
struct WorkspaceWindow;

// Where a window lies among the desktops (Spaces) the displays show, as one live session asks
// before a window joins its Scene or is laid out in it. Main actor only.
namespace WorkspaceSessionDesktop {

// Whether the window lies only on desktops that no display shows now. A read that fails, a
// display whose desktop is unknown, or a window on every desktop: false.
bool liesOnHiddenDesktop(const WorkspaceSessionController& session, const WorkspaceWindow& window);

} // namespace WorkspaceSessionDesktop

} // namespace sorvan
