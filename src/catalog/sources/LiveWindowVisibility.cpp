/*
 * Turns window-server readings into facts for the catalog, through functions that keep no state.
 * Where a reading is missing or ambiguous they give unknown or nothing instead of a guess.
 */
#include "catalog/sources/LiveWindowVisibility.h"

#include "localisation/L10n.h"
#include "localisation/SeparatedList.h"

#include <QStringList>

namespace sorvan {

namespace {

QString text(const char* key)
{
    return L10n::text(L10n::Message(QString::fromUtf8(key)));
}

// Kept as keys and looked up by text() on each call; a text resolved once at start-up would not
// follow a change of language.
const char* const notReportedOnScreen = "WindowServer 未报告窗口当前可见；可能是最小化、隐藏、Stage Manager 或其他桌面";
const char* const noVisibility = "WindowServer 未提供当前可见状态";

} // namespace

LiveWindowDesktopMembership desktopMembership(std::optional<bool> onScreen)
{
    if (!onScreen)
        return LiveWindowDesktopMembership::unknown(text(noVisibility));
    if (*onScreen)
        return LiveWindowDesktopMembership::verifiedCurrent();
    // A window that is minimised or hidden is off screen too, so false does not prove that it is
    // on another desktop.
    return LiveWindowDesktopMembership::unknown(text(notReportedOnScreen));
}

std::optional<WindowServerWindow> uniqueServerWindow(const WorkspaceWindow& window,
                                                     const WindowServerInventoryResult& inventory)
{
    const WindowServerInventory* list = inventory.inventory();
    if (!list || !window.exactWindowID)
        return std::nullopt;
    const WindowServerWindow* match = nullptr;
    for (const WindowServerWindow& candidate : list->windows) {
        // For process 40 and number 7, an entry of process 41 with number 7 is skipped, while a
        // second entry of 40 with 7 gives none.
        if (candidate.ownerPID != window.id.pid || candidate.cgWindowID != *window.exactWindowID)
            continue;
        // A number listed twice for one process names no window for certain.
        if (match)
            return std::nullopt;
        match = &candidate;
    }
    if (!match)
        return std::nullopt;
    return *match;
}

QString exactVisibilityUnavailableReason(const WindowServerInventoryResult& inventory,
                                         const std::vector<QString>& diagnostics)
{
    // A failed list explains the gap by itself, so the diagnostics are left out.
    if (const WindowServerInventoryFailure* failure = inventory.failure())
        return failure->localizedMessage();
    QStringList parts{text("WindowServer 未提供该精确窗口的可见状态")};
    for (const QString& diagnostic : diagnostics)
        parts << diagnostic;
    return L10n::clauses(parts);
}

} // namespace sorvan
