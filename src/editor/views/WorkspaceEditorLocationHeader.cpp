/*
 * Derives the visibility, enabled state and tooltip of the location actions from plain input
 * values, without touching a widget or the model.
 */
#include "editor/views/WorkspaceEditorLocationHeader.h"

namespace sorvan {

WorkspaceEditorLocationHeader workspaceEditorLocationHeader(const WorkspaceEditorLocationHeaderInput& input)
{
    WorkspaceEditorLocationHeader header;
    header.isPresent = input.hasSavedDefinition && input.hasMigrationCoordinator;
    header.showsMoveMembersBack = header.isPresent && input.hasLocationMismatch && input.savedLocationIsBound;
    // Only the active status blocks; a pending migration in another status leaves the actions
    // usable.
    const bool activePending =
        input.pendingMigration && input.pendingMigration->status == WorkspaceMigrationStatus::active;
    // Unsaved changes also switch the tooltip below, so the disabled button tells the user what to
    // do first.
    header.isDisabled = input.operationRunning || activePending || input.hasUnsavedChanges;
    header.changeLocationToolTip = input.hasUnsavedChanges
                                       ? L10n::Message(QStringLiteral("先保存本次配置，再更改 Scene 位置"))
                                       : L10n::Message(QStringLiteral("选择目标屏幕与桌面，移动全部成员"));
    return header;
}

} // namespace sorvan
