#include "editor/views/WorkspaceEditorFooterState.h"

#include "localisation/StringInterpolation.h"
#include "localisation/PluralRules.h"

namespace sorvan {

namespace {

void setStatus(WorkspaceEditorFooterState& state, const WorkspaceEditorFooterInput& input)
{
    if (!input.operationRunning) {
        state.status = L10n::counted(L10n::message(static_cast<qint64>(input.memberCount), " 个布局成员"), 0);
        return;
    }
    state.showsProgressIndicator = true;
    if (input.migrationRunning)
        state.status = input.migrationPhase ? statusMessage(*input.migrationPhase) : L10n::Message("正在迁移");
    else if (!input.progress.isEmpty())
        state.status = L10n::readyText(input.progress);
    else
        state.status = L10n::Message("正在读取窗口…");
}

} // namespace

WorkspaceEditorFooterState workspaceEditorFooterState(const WorkspaceEditorFooterInput& input)
{
    WorkspaceEditorFooterState state;
    setStatus(state, input);
    state.closeEnabled = !input.operationRunning;
    state.showsDraftButton = input.offersDraftButton;
    if (input.offersDraftButton) {
        state.draftEnabled = !input.operationRunning;
        return state;
    }
    state.saveEnabled = input.canSave && !input.editingLocked;
    state.saveAndApplyEnabled = state.saveEnabled && input.memberCount > 0;
    return state;
}

} // namespace sorvan
