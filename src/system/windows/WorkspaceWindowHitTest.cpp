/*
 * Finds the accessibility element at a screen point through the system-wide element and passes on
 * only elements of other processes. The checks run in order: the coordinates before any system
 * call, then the result code, then the owner's pid. Each check that fails gives null, so the
 * caller cannot tell the reasons apart.
 */
#include "system/windows/WorkspaceWindowHitTest.h"

#include "foundation/Log.h"

#include <cmath>
#include <limits>

namespace sorvan {

namespace AXErrorCode = platform::AXErrorCode;

namespace {

constexpr float hitTestMessagingTimeout = 0.3F;

// A coordinate that single precision cannot hold (or not a number) names no place on any
// screen; converting it would be undefined.
bool fitsFloat(double value)
{
    // A comparison with NaN is false and infinity exceeds the maximum, so both are refused.
    return std::abs(value) <= static_cast<double>(std::numeric_limits<float>::max());
}

} // namespace

platform::AccessibilityElement hitTest(const platform::Accessibility& accessibility, WorkspacePoint point,
                                       std::int32_t ownProcessIdentifier)
{
    if (!fitsFloat(point.x) || !fitsFloat(point.y)) {
        return nullptr;
    }
    const platform::AccessibilityElement systemWide = accessibility.createSystemWide();
    // Set before the query below, so that the time-out applies to it.
    systemWide->setMessagingTimeout(hitTestMessagingTimeout);
    platform::AccessibilityElement element;
    // The interface takes single-precision coordinates.
    const platform::AXError result =
        systemWide->copyElementAtPosition(static_cast<float>(point.x), static_cast<float>(point.y), element);
    if (result == AXErrorCode::noValue) {
        return nullptr;
    }
    // Success with a null element also counts as a failure and is logged with the success code.
    if (result != AXErrorCode::success || !element) {
        logError(lcWorkspaceControl(), "hit-test AXUIElementCopyElementAtPosition AXError=%1", result);
        return nullptr;
    }
    std::int32_t pid = 0;
    if (const platform::AXError pidResult = element->processIdentifier(pid); pidResult != AXErrorCode::success) {
        logError(lcWorkspaceControl(), "hit-test AXUIElementGetPid AXError=%1", pidResult);
        return nullptr;
    }
    if (pid == ownProcessIdentifier) {
        logDebug(lcWorkspaceControl(), "hit-test ignored Sorvan UI on MainActor");
        return nullptr;
    }
    return element;
}

} // namespace sorvan
