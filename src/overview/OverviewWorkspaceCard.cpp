/*
 * Derives the card's status line and migration note from its stored fields, without asking the
 * coordinator.
 */
#include "overview/OverviewWorkspaceCard.h"

#include "localisation/L10n.h"

namespace sorvan {

QString OverviewWorkspaceCard::statusText() const
{
    if (const std::optional<QString> text = runtimeStatus.displayText())
        return *text;
    if (std::holds_alternative<WorkspaceRuntimeStatus::Open>(runtimeStatus.cases()))
        return L10n::text(L10n::Message(QStringLiteral("上次已应用")));
    return L10n::text(L10n::Message(QStringLiteral("已保存")));
}

bool OverviewWorkspaceCard::hasUnfinishedMigration() const
{
    // An empty optional compares unequal to a value, so a card without a pending migration gives
    // false.
    return pendingMigrationStatus == WorkspaceMigrationStatus::active;
}

std::optional<L10n::Message> OverviewWorkspaceCard::migrationNote() const
{
    if (!pendingMigrationStatus)
        return std::nullopt;
    if (hasUnfinishedMigration())
        return L10n::Message(QStringLiteral("迁移未完成：点按「编辑 Scene」，继续迁移或取消未完成操作"));
    // Any status but active is worded as cancelled; makeWorkspaceCard already leaves out completed
    // operations.
    return L10n::Message(QStringLiteral("迁移已取消：可在「编辑 Scene」中继续迁移"));
}

} // namespace sorvan
