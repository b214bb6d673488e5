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

} // namespace sorvan
