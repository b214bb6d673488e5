#pragma once

#include "foundation/Message.h"
#include "model/WorkspaceMigrationOperation.h"

#include <optional>

namespace sorvan {

// What the location actions in the editor's header read.
struct WorkspaceEditorLocationHeaderInput {
    // Both come with the first save.
    bool hasSavedDefinition = false;
    bool hasMigrationCoordinator = false;
    bool hasLocationMismatch = false;
    bool savedLocationIsBound = false;
    bool operationRunning = false;
    std::optional<WorkspaceMigrationOperation> pendingMigration;
    bool hasUnsavedChanges = false;
};

// Which location actions the header shows, whether they can be used, and what "更改位置" says
// of itself.
struct WorkspaceEditorLocationHeader {
    bool isPresent = false;
    // "将成员移回 Scene 位置": only when the windows strayed from a confirmed place.
    bool showsMoveMembersBack = false;
    bool isDisabled = true;
    L10n::Message changeLocationToolTip;

    friend bool operator==(const WorkspaceEditorLocationHeader&, const WorkspaceEditorLocationHeader&) = default;
};

// A move needs the Scene saved as shown and nothing else under way on it; a cancelled
// migration is no obstacle.
WorkspaceEditorLocationHeader workspaceEditorLocationHeader(const WorkspaceEditorLocationHeaderInput& input);

} // namespace sorvan
