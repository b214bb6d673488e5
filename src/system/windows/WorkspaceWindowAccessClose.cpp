#include "system/windows/WorkspaceWindowAccess.h"

#include "foundation/CancellationError.h"
#include "foundation/Log.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"

#include <chrono>

namespace sorvan {

using platform::AccessibilityElement;
namespace AXErrorCode = platform::AXErrorCode;
using namespace std::chrono_literals;

namespace {

// About three seconds of watching: long enough for an application that closes after a
// moment, short enough that a save sheet is reported instead of waited on.
constexpr auto closeProbeWait = 50ms;
constexpr int closeWaits = 60;

} // namespace

Task<void> WorkspaceWindowAccess::close(WorkspaceWindowID window)
{
    return onActor([self = shared_from_this(), window = std::move(window)]() mutable {
        return self->closeOnActor(std::move(window));
    });
}

Task<void> WorkspaceWindowAccess::close(AccessibilityWindowIdentity identity)
{
    return onActor([self = shared_from_this(), identity = std::move(identity)]() mutable {
        return self->closeIdentityOnActor(std::move(identity));
    });
}

Task<void> WorkspaceWindowAccess::closeIdentityOnActor(AccessibilityWindowIdentity identity)
{
    // The same matching as the catalog's other requests; its error is not logged.
    const WorkspaceWindowID window = retainedElement(identity);
    co_await closeOnActor(window);
}

Task<void> WorkspaceWindowAccess::closeOnActor(WorkspaceWindowID window)
{
    co_await checkCancellation();
    // The window's own element is probed throughout: only it turning invalid proves the close.
    const AccessibilityElement element = resolveElement(window);
    const std::optional<platform::AccessibilityValue> button =
        optionalAttribute(element, platform::AXAttribute::closeButton, window);
    const AccessibilityElement buttonElement =
        button && button->typeID() == platform::AccessibilityTypeID::uiElement ? button->element() : nullptr;
    if (!buttonElement) {
        fail(makeError(L10n::Message(QStringLiteral("关闭窗口")), window,
                       L10n::Message(QStringLiteral("目标窗口没有可用的系统关闭按钮"))));
    }
    controlError(buttonElement->performAction(platform::AXAction::press), window,
                 L10n::text(L10n::Message(QStringLiteral("请求正常关闭"))));
    co_await checkCancellation();

    for (int waits = 0;;) {
        std::optional<platform::AccessibilityValue> role;
        const platform::AXError code = element->copyAttributeValue(platform::AXAttribute::role, role);
        if (code == AXErrorCode::invalidUIElement) {
            retireClosedWindow(window);
            logInfo(lcWorkspaceControl(), "window close verified app=%1 pid=%2 token=%3", window.application.rawValue,
                    window.pid, window.windowID);
            co_return;
        }
        // A window that still answers, or an application too busy to answer, is watched on.
        if (code != AXErrorCode::success && code != AXErrorCode::cannotComplete) {
            controlError(code, window, L10n::text(L10n::Message(QStringLiteral("核验窗口关闭"))));
        }
        co_await pause(closeProbeWait);
        ++waits;
        if (waits >= closeWaits) {
            fail(makeError(L10n::Message(QStringLiteral("核验窗口关闭")), window,
                           L10n::message("3 秒后窗口仍存在；可能正在等待原应用的保存确认、用户取消了关闭，或应用未响应；最后 AXError=",
                                         code)));
        }
        co_await checkCancellation();
    }
}

void WorkspaceWindowAccess::retireClosedWindow(const WorkspaceWindowID& window)
{
    // A concurrent close of the same window may have retired it already.
    if (retained(window)) {
        elements_.erase(window.windowID);
    }
    // The Scene coordinator tells the windows Sorvan closed itself by this set; the stored
    // window number belongs to a window that no longer exists.
    closedWindows_.insert(window);
    lastExactWindowIDs_.erase(window);
}

} // namespace sorvan
