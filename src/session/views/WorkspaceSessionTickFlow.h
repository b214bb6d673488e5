#pragma once

namespace sorvan {

class WorkspaceSessionController;

// The steps of one live session's 80 ms tick, in this order: the drag-in's sampling of the
// mouse, the focus level, then the check of the member windows. Each does nothing while an
// operation or a surface drag holds the session, and starts at most one read at a time.
// Main actor only.
namespace WorkspaceSessionTickFlow {

// A fresh press reads the window under the pointer; while there is a candidate, its frame is
// read (one read at a time).
void trackExternalDrag(WorkspaceSessionController& session);
// The panel one level above other windows while Sorvan or one of the Scene's windows has the
// focus, at their level otherwise; the frontmost application is read at most every 0.25 s (at
// once after an activation), and the focused window only of an application that has a window
// in the Scene. Nothing changes during a drag, preview or operation.
void updateFocusLevel(WorkspaceSessionController& session);
// While a mouse button is held outside the panel's own drags: where the window server shows
// each member window now, so that a window dragged out of its pane by its title bar leaves no
// hole in the pane behind it; forgotten once the button is up (the member check then decides).
void followHeldMembers(WorkspaceSessionController& session);
// At most once a second while idle and no mouse button is held: whether every member window
// still exists.
void watchMembers(WorkspaceSessionController& session);

} // namespace WorkspaceSessionTickFlow

} // namespace sorvan
