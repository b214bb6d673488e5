#pragma once

#include <QString>

#include <optional>

namespace sorvan {

class MainExecutor;
class WorkspaceSessionController;
class WorkspaceWindowAccess;
struct WorkspaceWindow;

// Where a window lies among the desktops (Spaces) the displays show, as one live session asks
// before a window joins its Scene or is laid out in it, and its picker before it offers one;
// and whether a window may join at all.
// Main actor only.
namespace WorkspaceSessionDesktop {

// Whether the window lies only on desktops that no display shows now. A read that fails, a
// display whose desktop is unknown, or a window on every desktop: false.
bool liesOnHiddenDesktop(const WorkspaceSessionController& session, const WorkspaceWindow& window);
bool liesOnHiddenDesktop(const WorkspaceWindowAccess& access, const MainExecutor& main, const WorkspaceWindow& window);

// Why such a window cannot join the Scene, in words.
QString hiddenDesktopRefusal();

// Why the window cannot join the session's Scene, in words: its own reason, the owner's rule
// for its application, or a desktop out of sight; none when it can.
std::optional<QString> joinRefusal(WorkspaceSessionController& session, const WorkspaceWindow& window);

} // namespace WorkspaceSessionDesktop

} // namespace sorvan
