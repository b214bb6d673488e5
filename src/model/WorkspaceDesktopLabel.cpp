#include "model/WorkspaceDesktopLabel.h"

#include "localisation/L10n.h"

namespace sorvan {

L10n::Message workspaceDesktopLabelMessage(std::int64_t orderIndex)
{
    // Computed unsigned for the one index whose successor would overflow; a negative index
    // (never delivered) still counts from it.
    const QString position = orderIndex >= 0 ? QString::number(static_cast<std::uint64_t>(orderIndex) + 1)
                                             : QString::number(orderIndex + 1);
    return {QStringLiteral("桌面 %1$@"), {position}};
}

QString workspaceDesktopLabel(std::int64_t orderIndex)
{
    return L10n::text(workspaceDesktopLabelMessage(orderIndex));
}

} // namespace sorvan
