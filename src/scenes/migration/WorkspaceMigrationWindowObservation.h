#pragma once

#include "model/WorkspaceLocationEvidence.h"
#include "system/windows/records/WorkspaceWindow.h"

namespace sorvan {

// One member window as last inspected: the window and the display and Space it was seen on.
struct WorkspaceMigrationWindowObservation {
    WorkspaceWindow window;
    WorkspaceLocationEvidence position;

    friend bool operator==(const WorkspaceMigrationWindowObservation&,
                           const WorkspaceMigrationWindowObservation&) = default;
};

} // namespace sorvan
