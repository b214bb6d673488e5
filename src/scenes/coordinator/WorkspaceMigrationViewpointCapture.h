#pragma once

#include "foundation/Clock.h"
#include "foundation/MainExecutor.h"
#include "model/WorkspaceMigrationViewpoint.h"
#include "model/WorkspaceSpaceTopology.h"
#include "platform/SystemWorkspace.h"
#include "system/spaces/WorkspaceSpaceAccess.h"

#include <QString>

namespace sorvan {

// The system's version text for failure diagnostics; empty when the system gives none.
QString operatingSystemVersion(const WorkspaceSpaceAccess& spaces);

// What the user is looking at now: the Space every display shows, in the topology's display
// order, and the frontmost application, stamped with this run and the time the read began.
// Main actor only. Throws WorkspaceMigrationNativeFailure when no display can be read, and
// the viewpoint failure when a display's Space or the frontmost application is not certain.
WorkspaceMigrationViewpoint captureMigrationViewpoint(const WorkspaceSpaceAccess& spaces, const MainExecutor& mainActor,
                                                      const Clock& clock, const platform::SystemWorkspace& workspace);

// The Space one display of `topology` shows. Throws the viewpoint failure when the display has
// no identity, its groups disagree about its current Space, or that Space is not among its own.
WorkspaceMigrationViewpoint::Display viewpointDisplay(const WorkspaceDisplaySnapshot& display,
                                                      const WorkspaceSpaceTopology& topology);

} // namespace sorvan
