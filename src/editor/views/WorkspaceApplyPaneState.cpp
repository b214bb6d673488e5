/*
 * Turns the state of an apply pane into what the pane draws for it: a line of localised text, a
 * symbol or none, and the strength of the black tint. The functions keep no state of their own, so
 * the view can ask again whenever the state or the language changes. The two switches have no
 * default label, which lets a compiler warn about a state added later without a case.
 */
#include "editor/views/WorkspaceApplyPaneState.h"

#include "localisation/L10n.h"

namespace sorvan {

namespace {

// The Chinese text is itself the lookup key, so editing a literal below also changes which
// translation is found.
QString lookUp(const char* key)
{
    return L10n::text(L10n::Message(QString::fromUtf8(key)));
}

} // namespace

QString text(WorkspaceApplyPaneState state)
{
    switch (state) {
    case WorkspaceApplyPaneState::searching:
        return lookUp("正在查找窗口…");
    case WorkspaceApplyPaneState::launching:
        return lookUp("正在打开 App…");
    case WorkspaceApplyPaneState::choosing:
        return lookUp("请选择要使用的窗口");
    case WorkspaceApplyPaneState::arranging:
        return lookUp("正在对齐布局…");
    case WorkspaceApplyPaneState::verifying:
        return lookUp("等待布局核验…");
    case WorkspaceApplyPaneState::arranged:
        return lookUp("已排列");
    case WorkspaceApplyPaneState::pending:
        return lookUp("暂无可用窗口，已跳过");
    case WorkspaceApplyPaneState::failed:
        return lookUp("此位置未完成");
    case WorkspaceApplyPaneState::unconfirmed:
        return {};
    }
    return {};
}

// An empty result is what makes the view show its spinner. `choosing` waits for the user and not
// for work in progress, so it gets a symbol.
std::optional<QString> indicatorSymbol(WorkspaceApplyPaneState state)
{
    switch (state) {
    case WorkspaceApplyPaneState::searching:
    case WorkspaceApplyPaneState::launching:
    case WorkspaceApplyPaneState::arranging:
        return std::nullopt;
    case WorkspaceApplyPaneState::verifying:
        return QStringLiteral("clock");
    case WorkspaceApplyPaneState::arranged:
        return QStringLiteral("checkmark.circle");
    case WorkspaceApplyPaneState::choosing:
    case WorkspaceApplyPaneState::pending:
    case WorkspaceApplyPaneState::failed:
    case WorkspaceApplyPaneState::unconfirmed:
        return QStringLiteral("rectangle.dashed");
    }
    return QStringLiteral("rectangle.dashed");
}

double tintOpacity(WorkspaceApplyPaneState state)
{
    return state == WorkspaceApplyPaneState::verifying || state == WorkspaceApplyPaneState::arranged ? 0.025 : 0.12;
}

} // namespace sorvan
