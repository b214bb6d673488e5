/*
 * Changes how a window is shown and confirms by reading back that the change took hold. The public
 * methods enter the actor through onActor, and the free coroutines they start do the work there,
 * awaiting one another directly. Each change runs the checkpoint, writes one accessibility
 * attribute and polls until it reads as requested; a state that never shows ends in failControl,
 * which logs and throws. Preparing a window for display joins these steps: inspect, show the
 * application, then restore the window. The focus lookup stands apart and makes a single read,
 * with no polling.
 */
#include "system/windows/WorkspaceWindowAccess.h"

#include "foundation/PollUntil.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "system/windows/WorkspaceWindowAccessSteps.h"
#include "system/windows/WorkspaceWindowOperationWords.h"
#include "system/windows/WorkspaceWindowTiming.h"
#include "system/windows/WorkspaceWindowWatch.h"

#include <algorithm>

namespace sorvan {

using platform::AccessibilityElement;
using platform::AccessibilityValue;

namespace {

// A minimise or restore gets a read at once and up to 29 more; an unhide is watched for 20
// pauses.
constexpr int minimizeReadsAfterPauses = 29;
constexpr int unhidePauses = 20;

// An optional Boolean as the detail of a failed minimise shows the value last read.
QString optionalBooleanText(const std::optional<bool>& value)
{
    if (!value) {
        return QStringLiteral("nil");
    }
    return *value ? QStringLiteral("Optional(true)") : QStringLiteral("Optional(false)");
}

Task<void> runCheckpoint(WorkspaceWindowAccess& access, const std::optional<WorkspaceCheckpoint>& checkpoint)
{
    if (checkpoint) {
        // Copied because the reference is const and run takes its argument by move. The caller's
        // checkpoint stays whole, so preparePresentationOnActor can run it again before the
        // restore.
        WorkspaceCheckpoint run = *checkpoint;
        co_await access.environment().mainExecutor.run(std::move(run));
    }
}

Task<void> setMinimizedOnActor(WorkspaceWindowAccess& access, bool minimized, WorkspaceWindowID id,
                               std::optional<WorkspaceCheckpoint> checkpoint)
{
    // The checkpoint comes before the write, so one that throws leaves the window as it was.
    co_await runCheckpoint(access, checkpoint);
    {
        // Resolved only after the checkpoint: that await leaves the actor, and the window may have
        // gone meanwhile.
        const AccessibilityElement element = access.resolveElement(id);
        access.controlError(
            element->setAttributeValue(platform::AXAttribute::minimized, AccessibilityValue::fromBoolean(minimized)), id,
            L10n::text(attributeChangeWords(platform::AXAttribute::minimized)));
    }
    std::optional<bool> last;
    // Each read resolves the element anew, so a window that closes during the polling ends the
    // wait with its own error. An empty value equals neither true nor false: when restoring, an
    // unreadable state does not pass for "not minimised".
    auto shows = [&] {
        const AccessibilityElement element = access.resolveElement(id);
        last = access.copyAttribute(element, platform::AXAttribute::minimized, id).boolean();
        return last == minimized;
    };
    // The first read costs no pause. With the 29 that may follow, a window gets at most 30 reads
    // before the request counts as failed.
    if (!shows()) {
        co_await pollUntil(*access.environment().clock, WorkspaceWindowTiming::minimizePollInterval,
                           minimizeReadsAfterPauses, shows);
    }
    // Judged by the value last read, which the failure below also reports.
    if (last == minimized) {
        co_return;
    }
    failControl(tracedWindowError(L10n::Message(QStringLiteral("核验最小化状态")), id,
                                  L10n::message("请求=", minimized, "，实际=", optionalBooleanText(last), "；PID=", id.pid),
                                  unansweredRequestWords()));
}

// A restore the application refused or never carried out: the person reads where the window
// stayed and what brings it back. A missing permission or a window gone keep their own words.
WorkspaceControlError restoreRefused(WorkspaceControlError error)
{
    // For these errors the advice to click in the Dock would mislead: access is missing or the
    // window no longer exists.
    const bool ownWords = error.requiresAccessibilityPermission
        || error.rawAXError == platform::AXErrorCode::apiDisabled
        || error.rawAXError == platform::AXErrorCode::invalidUIElement;
    if (!ownWords) {
        // Only the text for the person is replaced; the operation, the detail and the result code
        // stay as they were.
        error.shownDetail = L10n::text(
            L10n::Message(QStringLiteral("窗口仍最小化在程序坞中；请在程序坞中点按它来还原，然后再试一次")));
    }
    return error;
}

Task<void> unhideApplication(WorkspaceWindowAccess& access, WorkspaceWindowID id)
{
    // The element is not needed, only the check that the window still exists before its whole
    // application is changed.
    access.resolveElement(id);
    const AccessibilityElement application = access.environment().accessibility->createApplication(id.pid);
    access.controlError(application->setAttributeValue(platform::AXAttribute::hidden, AccessibilityValue::fromBoolean(false)),
                        id, L10n::text(attributeChangeWords(platform::AXAttribute::hidden)));
    // The hidden attribute belongs to the application, so the window is resolved separately on
    // each read to notice that it has closed.
    auto shown = [&] {
        access.resolveElement(id);
        return !access.booleanAttribute(application, platform::AXAttribute::hidden, id);
    };
    const bool unhidden =
        co_await watchFor(*access.environment().clock, WorkspaceWindowTiming::stepPause, unhidePauses, shown);
    if (unhidden) {
        co_return;
    }
    failControl(tracedWindowError(L10n::Message(QStringLiteral("核验取消应用隐藏")), id,
                                  L10n::message("AXHidden 在操作后仍为 true；PID=", id.pid), unansweredRequestWords()));
}

} // namespace

Task<void> WorkspaceWindowAccess::setMinimized(bool minimized, WorkspaceWindowID id,
                                               std::optional<WorkspaceCheckpoint> checkpoint)
{
    // The captured self keeps the actor alive while the work is pending. The lambda is mutable so
    // that its captures can be moved on, which makes it good for one call.
    return onActor([self = shared_from_this(), minimized, id = std::move(id), checkpoint = std::move(checkpoint)]() mutable {
        return setMinimizedOnActor(*self, minimized, std::move(id), std::move(checkpoint));
    });
}

Task<void> WorkspaceWindowAccess::preparePresentation(WorkspaceWindowID id, std::optional<WorkspaceCheckpoint> checkpoint)
{
    return onActor([self = shared_from_this(), id = std::move(id), checkpoint = std::move(checkpoint)]() mutable {
        return preparePresentationOnActor(*self, std::move(id), std::move(checkpoint));
    });
}

Task<void> preparePresentationOnActor(WorkspaceWindowAccess& access, WorkspaceWindowID id,
                                      std::optional<WorkspaceCheckpoint> checkpoint)
{
    // Read once: both decisions below rest on this snapshot, and the minimised state is not read
    // again after the application is shown.
    const WorkspaceWindow window = access.inspect(id);
    // Nothing is changed on a guess.
    if (window.minimizedState.isUnknown() || window.hiddenState.isUnknown()) {
        // A person reads the reason the state is unknown; the log has both states.
        const L10n::Message shown = window.minimizedState.isUnknown()
            ? L10n::message("最小化状态待核验；", window.minimizedState.reason())
            : L10n::message("应用隐藏状态待核验；", window.hiddenState.reason());
        failControl(tracedWindowError(L10n::Message(QStringLiteral("准备展示窗口")), id,
                                      L10n::message("窗口显示状态待核验；minimized=", argumentText(window.minimizedState),
                                                    "，hidden=", argumentText(window.hiddenState)),
                                      shown));
    }
    // The application first: a window of a hidden application cannot be restored into view.
    if (window.hiddenState.is(true)) {
        // Run before each change, not once for both: for a window that is minimised in a hidden
        // application it runs here and again ahead of the restore.
        co_await runCheckpoint(access, checkpoint);
        co_await unhideApplication(access, id);
    }
    if (window.minimizedState.is(true)) {
        // This is the checkpoint's last use, so it may be moved from. Without one an empty
        // checkpoint stands in, and the restore still passes through the main executor.
        std::optional<WorkspaceCheckpoint> restoreCheckpoint = checkpoint ? std::move(*checkpoint) : emptyCheckpoint();
        try {
            co_await setMinimizedOnActor(access, false, id, std::move(restoreCheckpoint));
        } catch (WorkspaceControlError& error) {
            // Only control errors are reworded; any other exception passes through unchanged.
            throw restoreRefused(std::move(error));
        }
    }
}

// Must be called on the actor. The result is empty when the actor holds no window of the process,
// when no focused window is read, or when the focused one has no token here.
std::optional<WorkspaceWindowID> WorkspaceWindowAccess::focusedWindow(std::int32_t pid)
{
    requireOnActor("focusedWindow");
    // Only windows the actor holds tokens for can be found; without one nothing is asked.
    const auto first = std::find_if(elements_.begin(), elements_.end(),
                                    [&](const auto& entry) { return entry.second.id.pid == pid; });
    if (first == elements_.end()) {
        return std::nullopt;
    }
    const AccessibilityElement application = environment_.accessibility->createApplication(pid);
    application->setMessagingTimeout(WorkspaceWindowTiming::focusMessagingTimeout);
    // The first token found for the process only gives the read a window to be made under; it need
    // not be the focused one.
    const std::optional<AccessibilityValue> focused =
        optionalAttribute(application, platform::AXAttribute::focusedWindow, first->second.id);
    if (!focused) {
        return std::nullopt;
    }
    return retainedToken(pid, focused->element());
}

} // namespace sorvan
