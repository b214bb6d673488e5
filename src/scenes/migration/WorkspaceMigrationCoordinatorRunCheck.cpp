// WorkspaceMigrationCoordinator: the check before and after every step of a run.

#include "scenes/migration/WorkspaceMigrationCoordinator.h"

#include "scenes/migration/WorkspaceMigrationFailure.h"

namespace sorvan {

namespace {

// The same place and the same screen area. Presentation fields (names, labels, times) and
// the display number may change without moving anything.
bool sameResolvedTarget(const WorkspaceSceneTarget& fresh, const WorkspaceSceneTarget& begun)
{
    return fresh.position.isSamePlace(begun.position) && fresh.visibleFrame == begun.visibleFrame
        && fresh.primaryDisplayHeight == begun.primaryDisplayHeight && fresh.separateSpaces == begun.separateSpaces;
}

} // namespace

Task<void> WorkspaceMigrationCoordinator::ensureRunCanContinue(WorkspaceDefinition definition,
                                                               WorkspaceSceneTarget target)
{
    const std::shared_ptr<WorkspaceMigrationCoordinator> self = shared_from_this();
    requireMainActor("WorkspaceMigrationCoordinator::ensureRunCanContinue");
    using Kind = WorkspaceMigrationFailure::Kind;

    // A stop request wins over every other finding.
    const bool cancelled = co_await isCancelled();
    if (cancellationRequested_ || cancelled)
        throw WorkspaceMigrationFailure::make(
            Kind::cancelled, L10n::Message(QStringLiteral("已取消后续迁移；已完成的窗口操作保留实际结果。")));

    co_await checkViewpoint();

    const std::optional<WorkspaceDefinition> scene = co_await repository_->workspace(definition.workspaceID);
    if (!scene || scene->revision != definition.revision)
        throw WorkspaceMigrationFailure::make(
            Kind::conflict,
            L10n::Message(QStringLiteral("Scene 配置版本已变化；保留实际位置，请按最新配置发起新的迁移。")));

    WorkspaceLocationEvidence requested = target.position;
    const WorkspaceSceneTarget fresh = co_await driver_.resolveTarget(std::move(requested));
    // Never another place instead: a changed screen area stops the run as well.
    if (!sameResolvedTarget(fresh, target))
        throw WorkspaceMigrationFailure::make(
            Kind::unavailable,
            L10n::Message(QStringLiteral("目标屏幕、桌面或可用区域发生变化，已停止；未自动改选其他位置。")));

    if (!operation_.value())
        co_return;
    const QUuid operationID = operation_.value()->intent.operationID;
    const std::uint64_t heldVersion = operation_.value()->operationVersion;
    const std::optional<WorkspaceMigrationOperation> stored = co_await repository_->migrationOperation(operationID);
    if (!stored || stored->operationVersion != heldVersion)
        throw WorkspaceMigrationFailure::make(
            Kind::conflict, L10n::Message(QStringLiteral("本次迁移草稿版本已变化，旧结果不能继续使用。")));
}

} // namespace sorvan
