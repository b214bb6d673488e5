#pragma once

#include "foundation/Geometry.h"
#include "foundation/Task.h"
#include "model/WorkspaceDefinition.h"
#include "model/WorkspaceLocationEvidence.h"
#include "model/WorkspaceMigrationViewpoint.h"
#include "model/WorkspaceSceneTarget.h"
#include "scenes/migration/WorkspaceMigrationWindowObservation.h"
#include "system/windows/WorkspaceCheckpoint.h"
#include "system/windows/records/WorkspaceWindowID.h"

#include <QUuid>

#include <exception>
#include <functional>
#include <map>
#include <variant>

namespace sorvan {

// What one viewpoint observation delivers: the viewpoint read, or the error of the read.
using WorkspaceMigrationViewpointResult = std::variant<WorkspaceMigrationViewpoint, std::exception_ptr>;

// Every system operation the migration engine uses, as closures: the engine itself never
// reaches the Scene coordinator, the window server or window control, so a test can hand it a
// world of its own. The program's record is built over the Scene coordinator. Asynchronous
// closures run on the main actor (or hop back to it) and report failure by throwing.
struct WorkspaceMigrationDriver {
    // Marks the Scene busy in the Scene coordinator; throws while it is busy already.
    std::function<void(const QUuid& workspaceID)> acquire;
    // Ends the Scene's busy state. `arranged` when the run ended with every member verified in
    // its tile at the new place, which leaves the Scene applied there.
    std::function<void(const QUuid& workspaceID, bool arranged)> release;
    // Calls the callback on the main actor with a fresh viewpoint (or the read's error) after
    // every system event that may change it; returns the closure that stops the observation.
    std::function<std::function<void()>(std::function<void(const WorkspaceMigrationViewpointResult&)>)>
        observeViewpoint;
    // Whether the window may be given `frame` (top-left coordinates).
    std::function<Task<void>(WorkspaceMigrationWindowObservation, WorkspaceRect frame)> preflightFrame;
    std::function<Task<WorkspaceMigrationViewpoint>()> captureViewpoint;
    // The requested place in the current topology, with its screen's visible frame.
    std::function<Task<WorkspaceSceneTarget>(WorkspaceLocationEvidence)> resolveTarget;
    // Binds every member to one real window; awaits the checkpoint while it prepares.
    std::function<Task<std::map<QUuid, WorkspaceWindowID>>(WorkspaceDefinition, WorkspaceCheckpoint)> prepareMembers;
    // Reads the window and where it is now.
    std::function<Task<WorkspaceMigrationWindowObservation>(WorkspaceWindowID)> inspect;
    // Whether the window may be moved to the target's Space in the background.
    std::function<Task<void>(WorkspaceMigrationWindowObservation, WorkspaceSceneTarget)> preflight;
    // Moves the window to the target's Space without showing it.
    std::function<Task<void>(WorkspaceMigrationWindowObservation, WorkspaceSceneTarget)> move;
    // Gives the window `frame` (top-left coordinates), awaiting the checkpoint before each
    // change; returns the frame read back.
    std::function<Task<WorkspaceRect>(WorkspaceWindowID, WorkspaceRect frame, WorkspaceCheckpoint)> setFrame;
};

} // namespace sorvan
