/*
 * Gives the label of a window scope.
 */
#include "overview/OverviewWindowScope.h"

#include "localisation/L10n.h"

namespace sorvan {

QString title(OverviewWindowScope scope)
{
    switch (scope) {
    case OverviewWindowScope::current:
        return L10n::text(L10n::Message(QStringLiteral("当前")));
    case OverviewWindowScope::all:
        // Leaves the switch for the shared return below, so every path returns a label.
        break;
    }
    return L10n::text(L10n::Message(QStringLiteral("全部")));
}

} // namespace sorvan
