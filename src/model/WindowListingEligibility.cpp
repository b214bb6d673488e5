#include "model/WindowListingEligibility.h"

#include "foundation/Unicode.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"

namespace sorvan {

bool operator==(const WindowListingEligibility::Excluded& a, const WindowListingEligibility::Excluded& b)
{
    return canonicallyEqual(a.reason, b.reason);
}

bool operator==(const WindowListingEligibility::Unknown& a, const WindowListingEligibility::Unknown& b)
{
    return canonicallyEqual(a.reason, b.reason);
}

namespace {

WindowListingEligibility excludedBecause(const L10n::Message& reason)
{
    return WindowListingEligibility::excluded(L10n::text(reason));
}

WindowListingEligibility unknownBecause(const L10n::Message& reason)
{
    return WindowListingEligibility::unknown(L10n::text(reason));
}

} // namespace

WindowListingEligibility WindowListingEligibility::evaluate(const WindowBooleanState& userWindowState,
                                                            const WindowBooleanState& minimizedState,
                                                            const WindowBooleanState& hiddenState,
                                                            const WindowBooleanState& orderedInState,
                                                            const WindowBooleanState& onScreenState)
{
    // The rows are tried in order; each assumes that no earlier one applied.
    if (userWindowState.isUnknown())
        return unknownBecause(L10n::message("窗口类型待核验：", userWindowState));
    if (userWindowState.is(false))
        return excludedBecause(L10n::message("不是普通用户窗口或对话框"));
    if (minimizedState.is(true))
        return eligible();
    // Hidden and ordered out are looked at before on screen: such a window is never listed
    // because the window server reports it on screen.
    if (hiddenState.is(true)) {
        if (minimizedState.is(false))
            return excludedBecause(L10n::message("应用窗口已隐藏"));
        return unknownBecause(L10n::message("应用已隐藏，但最小化状态待核验：", minimizedState));
    }
    if (orderedInState.is(false)) {
        if (minimizedState.is(false))
            return excludedBecause(L10n::message("窗口已移出显示序列（order out）"));
        return unknownBecause(L10n::message("窗口不在显示序列中，但最小化状态待核验：", minimizedState));
    }
    if (onScreenState.is(true))
        return eligible();
    // Off screen never excludes: a window on another desktop is ordered in and listed.
    if (orderedInState.is(true) && hiddenState.is(false))
        return eligible();
    return unknownBecause(L10n::message("未确认窗口可见或最小化：minimized=", minimizedState, "，hidden=", hiddenState,
                                        "，orderedIn=", orderedInState, "，onScreen=", onScreenState));
}

} // namespace sorvan
