#include "model/WorkspaceLifecycleError.h"

namespace sorvan {

namespace {

QString uuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

struct Describe {
    L10n::Message operator()(const WorkspaceLifecycleError::Unavailable& c) const
    {
        return {QStringLiteral("Scene 功能暂不可用：%1$@"), {c.detail}};
    }
    L10n::Message operator()(const WorkspaceLifecycleError::WorkspaceNotFound& c) const
    {
        return {QStringLiteral("Scene 不存在：%1$@"), {uuidText(c.workspaceID)}};
    }
    L10n::Message operator()(const WorkspaceLifecycleError::OperationInProgress& c) const
    {
        return {QStringLiteral("Scene %1$@ 正在%2$@，请等待当前操作完成"), {uuidText(c.workspaceID), c.operation}};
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

L10n::Message WorkspaceLifecycleError::localizedDescription() const
{
    return std::visit(Describe{}, cases());
}

} // namespace sorvan
