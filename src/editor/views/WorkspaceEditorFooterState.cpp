/*
 * Works out what the editor's footer shows from one input: the status text, which buttons are
 * enabled and why Save is greyed. The status is set first, then the buttons, and the tooltips last
 * because they read the enabled flags. While a draft button is offered, the save and version
 * fields keep their defaults.
 */
#include "editor/views/WorkspaceEditorFooterState.h"

#include "localisation/StringInterpolation.h"
#include "localisation/PluralRules.h"

namespace sorvan {

namespace {

L10n::Message needsApplication()
{
    return L10n::Message("Scene 需要至少一个 App：把窗口或 App 放进布局后即可保存");
}

// What keeps the Scene busy, and when Save comes back.
L10n::Message busyElsewhere(WorkspaceBusyCause cause)
{
    switch (cause) {
    case WorkspaceBusyCause::migrating:
        return L10n::Message("正在迁移这个 Scene：迁移结束后即可保存");
    case WorkspaceBusyCause::relocating:
        return L10n::Message("正在更新这个 Scene 的位置：更新结束后即可保存");
    case WorkspaceBusyCause::applying:
        break;
    }
    // Reached by the applying cause, and by a value outside the enumeration, so the function
    // returns a message in every case.
    return L10n::Message("正在应用这个 Scene：应用结束后即可保存");
}

void setStatus(WorkspaceEditorFooterState& state, const WorkspaceEditorFooterInput& input)
{
    if (!input.operationRunning) {
        // Beside the greyed Save buttons, what keeps them greyed: what the Scene is busy with
        // elsewhere, or what a Scene without an application lacks.
        if (input.sceneBusyElsewhere)
            state.status = busyElsewhere(*input.sceneBusyElsewhere);
        else
            state.status = input.memberCount == 0
                ? needsApplication()
                : L10n::counted(L10n::message(static_cast<qint64>(input.memberCount), " 个布局成员"), 0);
        return;
    }
    // A running migration outranks the progress text: its phase is shown if there is one, else a
    // general migration message. Without a migration, an empty progress text falls back to the
    // window-reading message.
    state.showsProgressIndicator = true;
    if (input.migrationRunning)
        state.status = input.migrationPhase ? statusMessage(*input.migrationPhase) : L10n::Message("正在迁移");
    else if (!input.progress.isEmpty())
        state.status = L10n::readyText(input.progress);
    else
        state.status = L10n::Message("正在读取窗口…");
}

// Why the Save buttons are greyed, the most pressing reason first.
void setSaveToolTips(WorkspaceEditorFooterState& state, const WorkspaceEditorFooterInput& input)
{
    // The status line already tells what is running, so no tooltip is set.
    if (input.operationRunning)
        return;
    std::optional<L10n::Message> reason;
    if (input.sceneBusyElsewhere)
        reason = busyElsewhere(*input.sceneBusyElsewhere);
    else if (input.unfinishedMigration)
        reason = L10n::Message("此 Scene 有未完成的迁移：请先在迁移区域继续迁移或取消未完成操作，再保存");
    else if (input.nameMissing)
        reason = L10n::Message("Scene 需要名称：输入名称后即可保存");
    else if (input.memberCount == 0)
        reason = needsApplication();
    // The two buttons are judged apart: with no members Save may be enabled while Save and Apply
    // is not, and then only the latter gets the reason. If none of the cases above applied, a
    // greyed button has no tooltip.
    if (!state.saveEnabled)
        state.saveToolTip = reason;
    if (!state.saveAndApplyEnabled)
        state.saveAndApplyToolTip = reason;
}

} // namespace

WorkspaceEditorFooterState workspaceEditorFooterState(const WorkspaceEditorFooterInput& input)
{
    WorkspaceEditorFooterState state;
    setStatus(state, input);
    // An unanswered save leaves Close enabled although the operation still runs.
    state.closeEnabled = !input.operationRunning || input.saveUnanswered;
    state.showsDraftButton = input.offersDraftButton;
    if (input.offersDraftButton) {
        state.draftEnabled = !input.operationRunning;
        return state;
    }
    state.saveEnabled = input.canSave && !input.editingLocked && !input.sceneBusyElsewhere.has_value();
    state.saveAndApplyEnabled = state.saveEnabled && input.memberCount > 0;
    state.showsVersionChoice = input.sceneChangedElsewhere;
    state.keepMineEnabled = input.sceneChangedElsewhere && state.saveEnabled;
    // Needs only that nothing is running, unlike keepMineEnabled, which follows Save: an editing
    // lock with no operation running disables that one and leaves this one enabled.
    state.useOtherEnabled = input.sceneChangedElsewhere && !input.operationRunning;
    setSaveToolTips(state, input);
    return state;
}

} // namespace sorvan
