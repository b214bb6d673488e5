/*
 * Renders a window ownership as nested constructor-style text: the window ID is turned into its
 * own text first, and that finished text then goes into the outer one as an ordinary field value.
 */
#include "model/WindowOwnership.h"

#include "localisation/ArgumentText.h"

namespace sorvan {

QString argumentText(const WindowOwnership& ownership)
{
    const QString window = L10n::dumpText(QStringLiteral("LiveWindowID"),
                                          {{QStringLiteral("rawValue"), L10n::argumentText(ownership.liveWindowID.rawValue)}});
    return L10n::dumpText(QStringLiteral("WindowOwnership"),
                          {{QStringLiteral("liveWindowID"), window},
                           {QStringLiteral("workspaceID"), L10n::argumentText(ownership.workspaceID)},
                           {QStringLiteral("memberID"), L10n::argumentText(ownership.memberID)}});
}

} // namespace sorvan
