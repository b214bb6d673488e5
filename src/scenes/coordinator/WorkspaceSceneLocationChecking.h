#pragma once

#include "foundation/Task.h"
#include "model/WorkspaceLocationBinding.h"
#include "model/WorkspaceLocationEvidence.h"
#include "model/WorkspaceSceneTarget.h"
#include "model/WorkspaceSpaceRead.h"
#include "model/WorkspaceSpaceTopology.h"
#include "system/windows/records/WorkspaceWindow.h"
#include "system/windows/records/WorkspaceWindowID.h"

#include <QString>

#include <optional>
#include <vector>

namespace sorvan {

// Where windows and Scenes are, in a Scene's terms (one display, one desktop), as the
// coordinator, the apply and the migration hold the location checker. Each operation reads
// the system anew and keeps nothing; the asynchronous ones run on the main actor.
class WorkspaceSceneLocationChecking {
public:
    virtual ~WorkspaceSceneLocationChecking() = default;

    // The display and desktop of a window, as a Scene location. Throws WorkspaceLifecycleError
    // when the window cannot belong to a Scene (changed, not shown, not identified, on no one
    // display or desktop, on a special desktop) or a read failed, and window control's error.
    virtual Task<WorkspaceLocationEvidence> checkWindow(WorkspaceWindowID id) = 0;
    // Where exactly a Scene saved at `binding` is applied now: its display, desktop and the
    // display's visible frame. Throws WorkspaceLifecycleError.
    virtual Task<WorkspaceSceneTarget> resolveTarget(WorkspaceLocationBinding binding) = 0;
    // Returns once the window is on the Scene's desktop (`sceneLocation`, the target's
    // position), moving it there in the background when it is not; true when it moved it. Throws
    // WorkspaceLifecycleError, WorkspaceLocationConstraintError when the moved window is
    // still found elsewhere, and window control's error.
    virtual Task<bool> ensureWindowInSceneSpace(WorkspaceWindowID id, WorkspaceLocationEvidence sceneLocation) = 0;
    // Brings the target's desktop into view, so that a window an application opens next opens
    // there. Never throws: a desktop that cannot be shown is logged, and the window then opens
    // where the person is.
    virtual Task<void> showSceneSpace(WorkspaceSceneTarget target) = 0;
    // When accessibility lists no usable window of an application: none when nothing more can be
    // found (no process of it runs, or every desktop was read cleanly and holds no other window
    // of it); else why its windows cannot be confirmed missing, in the language in effect.
    // `existingWindows` are the application's windows known already; their window-server
    // numbers are not counted again. Never throws.
    virtual Task<std::optional<QString>> discoverBackgroundDesktopWindows(QString bundleIdentifier,
                                                                          std::vector<WorkspaceWindow> existingWindows) = 0;
    // One read of the displays and desktops in a new read batch. Main actor only.
    virtual WorkspaceSpaceRead<WorkspaceSpaceTopology> readTopology() = 0;
};

} // namespace sorvan
