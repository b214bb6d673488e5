/*
 * Supplies the ready-made standard window, the eligibility rules and the equality of an inspected
 * window. The listing rule hands the window's states to the shared evaluation. The member rule
 * first admits some windows that are hidden or ordered out, then falls back to the listing rule
 * for the rest. Both work on the stored states alone and read nothing from the system.
 */
#include "system/windows/records/WorkspaceWindow.h"

#include "foundation/Unicode.h"
#include "localisation/L10n.h"

#include <algorithm>

namespace sorvan {

WorkspaceWindow WorkspaceWindow::standard(WorkspaceWindowID id, QString title, WorkspaceRect bounds,
                                          std::optional<std::uint32_t> exactWindowID)
{
    // minimized and minimizedState hold the same fact in two forms, so both are set to false here;
    // changing one alone would make the window contradict itself.
    return WorkspaceWindow{.id = std::move(id),
                           .title = std::move(title),
                           .bounds = bounds,
                           .minimized = false,
                           .supportsClose = true,
                           .canMove = true,
                           .isStandard = true,
                           .unavailableReason = std::nullopt,
                           .windowMatch = {},
                           .minimizedState = WindowBooleanState::value(false),
                           .hiddenState = WindowBooleanState::value(false),
                           .exactWindowID = exactWindowID,
                           .identityDiagnostics = {},
                           .userWindowState = WindowBooleanState::value(true),
                           .orderedInState = WindowBooleanState::value(true)};
}

WindowListingEligibility WorkspaceWindow::listingEligibility() const
{
    const WindowBooleanState onScreen = WindowBooleanState::unknown(L10n::text(L10n::Message(QStringLiteral("未读取屏幕可见性"))));
    return WindowListingEligibility::evaluate(userWindowState, minimizedState, hiddenState, orderedInState, onScreen);
}

WindowListingEligibility WorkspaceWindow::memberEligibility() const
{
    // Minimised and hidden must both have been read before the exception applies; with either
    // unknown, the listing rule decides.
    if (isStandard && userWindowState.is(true) && !minimizedState.isUnknown() && !hiddenState.isUnknown()) {
        // For example, a standard user window with hidden false and ordered-in false is accepted
        // here without consulting the listing rule. With hidden false and ordered-in true or
        // unknown, it goes on to that rule.
        if (hiddenState.is(true) || orderedInState.is(false)) {
            return WindowListingEligibility::eligible();
        }
    }
    return listingEligibility();
}

bool WorkspaceWindow::isOrderedOutOnly() const
{
    // Each state has to be known: a failed read of any of the three makes the answer false.
    return minimizedState.is(false) && hiddenState.is(false) && orderedInState.is(false);
}

bool operator==(const WorkspaceWindow& a, const WorkspaceWindow& b)
{
    const auto sameTexts = [](const std::vector<QString>& x, const std::vector<QString>& y) {
        // Passing both end iterators makes lists of different lengths unequal instead of reading
        // past the shorter one.
        return std::equal(x.begin(), x.end(), y.begin(), y.end(),
                          [](const QString& p, const QString& q) { return canonicallyEqual(p, q); });
    };
    return a.id == b.id && canonicallyEqual(a.title, b.title) && a.bounds == b.bounds && a.minimized == b.minimized
        && a.supportsClose == b.supportsClose && a.canMove == b.canMove && a.isStandard == b.isStandard
        && canonicallyEqual(a.unavailableReason, b.unavailableReason) && a.windowMatch == b.windowMatch
        && a.minimizedState == b.minimizedState && a.hiddenState == b.hiddenState
        && a.exactWindowID == b.exactWindowID && sameTexts(a.identityDiagnostics, b.identityDiagnostics)
        && a.userWindowState == b.userWindowState && a.orderedInState == b.orderedInState;
}

} // namespace sorvan
