#include "repository/WorkspaceRepositoryError.h"

#include "foundation/Unicode.h"
#include "localisation/ArgumentText.h"
#include "localisation/L10n.h"
#include "repository/WorkspaceCatalogWriteFailure.h"

namespace sorvan {

bool operator==(const WorkspaceRepositoryError::ReadFailed& a, const WorkspaceRepositoryError::ReadFailed& b)
{
    return canonicallyEqual(a.location, b.location) && a.detail == b.detail;
}

bool operator==(const WorkspaceRepositoryError::InvalidDocument& a, const WorkspaceRepositoryError::InvalidDocument& b)
{
    return canonicallyEqual(a.reason, b.reason);
}

bool operator==(const WorkspaceRepositoryError::MigrationNeedsVerification& a,
                const WorkspaceRepositoryError::MigrationNeedsVerification& b)
{
    return a.operationID == b.operationID && canonicallyEqual(a.reason, b.reason);
}

bool operator==(const WorkspaceRepositoryError::SaveFailed& a, const WorkspaceRepositoryError::SaveFailed& b)
{
    return canonicallyEqual(a.location, b.location) && a.detail == b.detail;
}

namespace {

using L10n::argumentText;
using E = WorkspaceRepositoryError;

// The file's path, the error behind a failed read or save, a Scene's identifier and its
// revisions are in the repository's log lines; a person reads what failed in words.
struct Describe {
    const E& error;

    L10n::Message writeFailure() const { return WorkspaceCatalogWriteFailure::of(error).value().title; }

    L10n::Message operator()(const E::ReadFailed&) const { return {QStringLiteral("无法读取 Scene 清单")}; }
    L10n::Message operator()(const E::UnsupportedSchema& c) const
    {
        return {QStringLiteral("Scene 清单版本不受支持：实际 %1$@，当前支持 %2$@"),
                {argumentText(c.found), argumentText(c.supported)}};
    }
    // The reason names the Scene and the rule; it was logged where the rule failed.
    L10n::Message operator()(const E::InvalidDocument&) const
    {
        return {QStringLiteral("这项更改会使 Scene 清单无效，Sorvan 没有保存它。请重试；若仍失败，请重新启动 Sorvan。")};
    }
    L10n::Message operator()(const E::WorkspaceAlreadyExists&) const
    {
        return {QStringLiteral("这个 Scene 已经存在，没有再次创建。")};
    }
    L10n::Message operator()(const E::WorkspaceNotFound&) const
    {
        return {QStringLiteral("找不到这个 Scene，它可能已被删除。")};
    }
    L10n::Message operator()(const E::RevisionConflict&) const { return writeFailure(); }
    L10n::Message operator()(const E::MismatchedWorkspaceID&) const
    {
        return {QStringLiteral("要保存的内容属于另一个 Scene，没有保存。请关闭编辑器，重新打开这个 Scene 后再保存。")};
    }
    L10n::Message operator()(const E::ReusedOperationID&) const
    {
        return {QStringLiteral("这项更改与之前的一项更改冲突，没有保存。请再试一次。")};
    }
    L10n::Message operator()(const E::MigrationAlreadyActive&) const
    {
        return {QStringLiteral("这个 Scene 还有一次未完成的迁移。请先在「编辑 Scene」中继续或取消它，再开始新的迁移。")};
    }
    L10n::Message operator()(const E::MigrationNotFound&) const
    {
        return {QStringLiteral("找不到这次迁移的记录，它可能已被取消或已完成。")};
    }
    L10n::Message operator()(const E::MigrationVersionConflict&) const
    {
        return {QStringLiteral("这次迁移的记录已在别处更改。请重新打开「编辑 Scene」后再试。")};
    }
    L10n::Message operator()(const E::MigrationNotActive&) const
    {
        return {QStringLiteral("这次迁移已停止或已完成，不能再更改。")};
    }
    L10n::Message operator()(const E::MigrationNeedsVerification& c) const
    {
        return {QStringLiteral("迁移需要重新核验：%1$@。请继续迁移，Sorvan 会重新检查全部成员。"), {c.reason}};
    }
    L10n::Message operator()(const E::StaleMigrationProgress&) const
    {
        return {QStringLiteral("一个成员的读取结果已过期。请继续迁移，Sorvan 会重新读取它。")};
    }
    L10n::Message operator()(const E::SaveFailed&) const { return writeFailure(); }
    L10n::Message operator()(const E::RevisionOverflow&) const
    {
        return {QStringLiteral("Scene 清单修订号已溢出")};
    }
};

QString uuidLogText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// What the log keeps of a refusal that a person reads in words only.
struct LogFields {
    using Log = std::optional<WorkspaceRepositoryError::Log>;

    Log operator()(const E::InvalidDocument& c) const
    {
        return E::Log{"catalogInvalid", QStringLiteral("reason=") + (c.logReason.isEmpty() ? c.reason : c.logReason)};
    }
    Log operator()(const E::WorkspaceAlreadyExists& c) const
    {
        return E::Log{"sceneAlreadyExists", QStringLiteral("scene=") + uuidLogText(c.workspaceID)};
    }
    Log operator()(const E::MismatchedWorkspaceID& c) const
    {
        return E::Log{"sceneIDMismatch", QStringLiteral("requestedScene=%1 suppliedScene=%2")
                                             .arg(uuidLogText(c.requested), uuidLogText(c.supplied))};
    }
    Log operator()(const E::ReusedOperationID& c) const
    {
        return E::Log{"operationIDReused", QStringLiteral("operation=") + uuidLogText(c.operationID)};
    }
    Log operator()(const E::MigrationAlreadyActive& c) const
    {
        return E::Log{"migrationAlreadyActive", QStringLiteral("scene=%1 activeOperation=%2")
                                                    .arg(uuidLogText(c.workspaceID), uuidLogText(c.operationID))};
    }
    Log operator()(const E::MigrationNotFound& c) const
    {
        return E::Log{"migrationNotFound", QStringLiteral("operation=") + uuidLogText(c.operationID)};
    }
    Log operator()(const E::MigrationVersionConflict& c) const
    {
        return E::Log{"migrationVersionConflict",
                      QStringLiteral("operation=%1 expectedVersion=%2 foundVersion=%3")
                          .arg(uuidLogText(c.operationID), QString::number(c.expected), QString::number(c.actual))};
    }
    Log operator()(const E::MigrationNotActive& c) const
    {
        return E::Log{"migrationNotActive", QStringLiteral("operation=") + uuidLogText(c.operationID)};
    }
    Log operator()(const E::MigrationNeedsVerification& c) const
    {
        return E::Log{"migrationNeedsVerification", QStringLiteral("operation=") + uuidLogText(c.operationID)};
    }
    Log operator()(const E::StaleMigrationProgress& c) const
    {
        return E::Log{"staleMigrationProgress", QStringLiteral("operation=%1 member=%2")
                                                    .arg(uuidLogText(c.operationID), uuidLogText(c.memberID))};
    }
    // A failed read or save and a conflict log themselves where they happen; a missing Scene
    // is told as it is.
    template <class Other>
    Log operator()(const Other&) const
    {
        return std::nullopt;
    }
};

} // namespace

std::optional<WorkspaceRepositoryError::Log> WorkspaceRepositoryError::log() const
{
    return std::visit(LogFields{}, cases());
}

QString WorkspaceRepositoryError::domain() const
{
    return QStringLiteral("Sorvan.WorkspaceRepositoryError");
}

L10n::Message WorkspaceRepositoryError::localizedDescription() const
{
    return std::visit(Describe{*this}, cases());
}

} // namespace sorvan
