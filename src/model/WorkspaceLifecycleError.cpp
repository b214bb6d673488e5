/*
 * Gives lifecycle errors their domain and the message a person reads. localizedDescription visits
 * the held case with Describe, whose overload for that case pairs a Chinese message key with the
 * case's text, if it uses one.
 */
#include "model/WorkspaceLifecycleError.h"

namespace sorvan {

namespace {

// There is one overload for each case and no generic fallback, so a case added to the variant
// without a text here does not compile.
struct Describe {
    L10n::Message operator()(const WorkspaceLifecycleError::Unavailable& c) const
    {
        return {QStringLiteral("Scene 功能暂不可用：%1$@"), {c.detail}};
    }
    // The Scene's identifier is for the log, never for a person.
    L10n::Message operator()(const WorkspaceLifecycleError::WorkspaceNotFound&) const
    {
        return {QStringLiteral("找不到这个 Scene，它可能已被删除。")};
    }
    // The operation is inserted in mid-sentence, after the word for "currently", so it has to be a
    // phrase that fits there. The Scene's identifier is left out here too.
    L10n::Message operator()(const WorkspaceLifecycleError::OperationInProgress& c) const
    {
        return {QStringLiteral("这个 Scene 正在%1$@，请等待当前操作完成"), {c.operation}};
    }
    L10n::Message operator()(const WorkspaceLifecycleError::MemberUnavailable& c) const
    {
        return {QStringLiteral("Scene 成员不可用：%1$@"), {c.detail}};
    }
    L10n::Message operator()(const WorkspaceLifecycleError::RecoveryUnsupported& c) const
    {
        return {QStringLiteral("此窗口无法安全加入 Scene：%1$@"), {c.detail}};
    }
    L10n::Message operator()(const WorkspaceLifecycleError::RecoveryVerificationFailed& c) const
    {
        return {QStringLiteral("无法核验恢复后的窗口：%1$@"), {c.detail}};
    }
    L10n::Message operator()(const WorkspaceLifecycleError::CatalogIdentityUnavailable& c) const
    {
        return {QStringLiteral("无法关联窗口目录身份：%1$@"), {c.detail}};
    }
    L10n::Message operator()(const WorkspaceLifecycleError::SnapshotFailed& c) const
    {
        return {QStringLiteral("无法保存 Scene 预览：%1$@"), {c.detail}};
    }
    L10n::Message operator()(const WorkspaceLifecycleError::InvalidName&) const
    {
        return {QStringLiteral("Scene 名称不能为空")};
    }
};

} // namespace

QString WorkspaceLifecycleError::domain() const
{
    return QStringLiteral("Sorvan.WorkspaceLifecycleError");
}

// The message is built anew on each call, with the case's own text passed in as it was stored.
L10n::Message WorkspaceLifecycleError::localizedDescription() const
{
    return std::visit(Describe{}, cases());
}

} // namespace sorvan
