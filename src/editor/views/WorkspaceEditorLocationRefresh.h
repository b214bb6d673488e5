#pragma once

#include "model/WorkspaceSpaceRead.h"
#include "model/WorkspaceSpaceTopology.h"
#include "system/spaces/WorkspaceLocationContext.h"

#include <QString>

#include <optional>

namespace sorvan {

// What the editor knows of the displays and Spaces: the context its badges and the location
// section read, the topology last read, and the display showing the editor window.
struct WorkspaceEditorLocationState {
    WorkspaceLocationContext context;
    std::optional<WorkspaceSpaceTopology> topology;
    std::optional<QString> editorDisplayID;

    friend bool operator==(const WorkspaceEditorLocationState&, const WorkspaceEditorLocationState&) = default;
};

// Takes one topology read in. A read without a topology keeps the displays and Spaces known
// so far, marked unverified with the read's diagnostics (or "桌面拓扑读取失败"); a display
// showing the editor that the new context no longer has is forgotten.
WorkspaceEditorLocationState refreshedLocation(WorkspaceEditorLocationState state,
                                               const WorkspaceSpaceRead<WorkspaceSpaceTopology>& read);

} // namespace sorvan
