#include "system/windows/WorkspaceWindowAccess.h"

#include "foundation/CancellationError.h"
#include "foundation/Log.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "system/windows/WorkspaceWindowAccessSteps.h"
#include "system/windows/WorkspaceWindowTiming.h"
#include "system/windows/WorkspaceWindowWatch.h"

namespace sorvan {

using platform::AccessibilityElement;
namespace AXErrorCode = platform::AXErrorCode;

namespace {

// About three seconds of watching: long enough for an application that closes after a
// moment, short enough that a save sheet is reported instead of waited on.
constexpr int closeWaits = 60;

// Presses the window's close button and watches until the window's own element turns
// invalid: only that proves the close.
Task<void> pressAndWatch(WorkspaceWindowAccess& access, WorkspaceWindowID window)
{
    co_await checkCancellation();
    const AccessibilityElement element = access.resolveElement(window);
    const std::optional<platform::AccessibilityValue> button =
        access.optionalAttribute(element, platform::AXAttribute::closeButton, window);
    const AccessibilityElement buttonElement =
        button && button->typeID() == platform::AccessibilityTypeID::uiElement ? button->element() : nullptr;
    if (!buttonElement) {
        failControl(windowError(L10n::Message(QStringLiteral("关闭窗口")), window,
                                L10n::Message(QStringLiteral("目标窗口没有可用的系统关闭按钮"))));
    }
    // One name for every failure of the close, the one the person asked for: its steps are
    // the log's business.
    const QString closing = L10n::text(L10n::Message(QStringLiteral("关闭窗口")));
    access.controlError(buttonElement->performAction(platform::AXAction::press), window, closing);

    platform::AXError code = AXErrorCode::success;
    auto gone = [&]() -> Task<bool> {
        co_await checkCancellation();
        std::optional<platform::AccessibilityValue> role;
        code = element->copyAttributeValue(platform::AXAttribute::role, role);
        // A window that still answers, or an application too busy to answer, is watched on.
        if (code != AXErrorCode::success && code != AXErrorCode::cannotComplete && code != AXErrorCode::invalidUIElement) {
            access.controlError(code, window, closing);
        }
        co_return code == AXErrorCode::invalidUIElement;
    };
    const bool closed =
        co_await watchFor(*access.environment().clock, WorkspaceWindowTiming::closeProbeInterval, closeWaits, gone);
    if (closed) {
        co_return;
    }
    WorkspaceControlError stillOpen = windowError(
        L10n::Message(QStringLiteral("关闭窗口")), window,
        L10n::message("3 秒后窗口仍存在；可能正在等待原应用的保存确认、用户取消了关闭，或应用未响应；最后 AXError=", code));
    stillOpen.shownDetail = L10n::text(
        L10n::message("3 秒后窗口仍然打开；它可能在等你确认是否保存，请切换到该应用查看"));
    failControl(std::move(stillOpen));
}

void logClosed(const WorkspaceWindowID& window)
{
    logInfo(lcWorkspaceControl(), "window close verified app=%1 pid=%2 token=%3", window.application.rawValue, window.pid,
            window.windowID);
}

} // namespace

Task<void> WorkspaceWindowAccess::close(WorkspaceWindowID window)
{
    return onActor([self = shared_from_this(), window = std::move(window)]() mutable -> Task<void> {
        co_await pressAndWatch(*self, window);
        self->retire(window);
        logClosed(window);
    });
}

Task<void> WorkspaceWindowAccess::close(AccessibilityWindowIdentity identity)
{
    return onActor([self = shared_from_this(), identity = std::move(identity)]() mutable -> Task<void> {
        // The same matching as the catalog's other requests; its error is not logged.
        const WorkspaceWindowID window = self->retainedElement(identity);
        co_await pressAndWatch(*self, window);
        self->retire(window);
        logClosed(window);
    });
}

} // namespace sorvan
