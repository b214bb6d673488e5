#include "system/windows/WorkspaceWindowAccess.h"

#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"

#include <algorithm>

namespace sorvan {

using platform::AccessibilityElement;
using platform::AccessibilityValue;
using namespace std::chrono_literals;

namespace {

// A minimise or restore may take the application an animation; an unhide is quicker.
constexpr auto minimizePollInterval = 50ms;
constexpr int minimizePolls = 29;
constexpr auto unhidePollInterval = 25ms;
constexpr int unhidePauses = 20;
constexpr float focusMessagingTimeout = 0.25F;

// An optional Boolean as the detail of a failed minimise shows the value last read.
QString optionalBooleanText(const std::optional<bool>& value)
{
    if (!value) {
        return QStringLiteral("nil");
    }
    return *value ? QStringLiteral("Optional(true)") : QStringLiteral("Optional(false)");
}

} // namespace

Task<void> WorkspaceWindowAccess::setMinimized(bool minimized, WorkspaceWindowID id,
                                               std::optional<WorkspaceCheckpoint> checkpoint)
{
    return onActor([self = shared_from_this(), minimized, id = std::move(id), checkpoint = std::move(checkpoint)]() mutable {
        return self->setMinimizedOnActor(minimized, std::move(id), std::move(checkpoint));
    });
}

Task<void> WorkspaceWindowAccess::preparePresentation(WorkspaceWindowID id, WorkspaceCheckpoint checkpoint)
{
    return onActor([self = shared_from_this(), id = std::move(id), checkpoint = std::move(checkpoint)]() mutable {
        return self->preparePresentationOnActor(std::move(id), std::move(checkpoint));
    });
}

Task<void> WorkspaceWindowAccess::preparePresentationForLayout(WorkspaceWindowID id)
{
    return onActor([self = shared_from_this(), id = std::move(id)]() mutable {
        return self->preparePresentationOnActor(std::move(id), std::nullopt);
    });
}

Task<void> WorkspaceWindowAccess::setMinimizedOnActor(bool minimized, WorkspaceWindowID id,
                                                      std::optional<WorkspaceCheckpoint> checkpoint)
{
    if (checkpoint) {
        WorkspaceCheckpoint run = std::move(*checkpoint);
        co_await environment_.mainExecutor.run(std::move(run));
    }
    {
        const AccessibilityElement element = resolveElement(id);
        controlError(element->setAttributeValue(platform::AXAttribute::minimized, AccessibilityValue::fromBoolean(minimized)),
                     id, L10n::text(L10n::message("设置 ", platform::AXAttribute::minimized)));
    }
    const auto read = [&] {
        const AccessibilityElement element = resolveElement(id);
        return copyAttribute(element, platform::AXAttribute::minimized, id).boolean();
    };
    std::optional<bool> last = read();
    for (int poll = 0; poll < minimizePolls && last != minimized; ++poll) {
        co_await environment_.clock->sleep(minimizePollInterval);
        last = read();
    }
    if (last == minimized) {
        co_return;
    }
    fail(makeError(L10n::Message(QStringLiteral("核验最小化状态")), id,
                   L10n::message("请求=", minimized, "，实际=", optionalBooleanText(last), "；PID=", id.pid)));
}

Task<void> WorkspaceWindowAccess::preparePresentationOnActor(WorkspaceWindowID id,
                                                             std::optional<WorkspaceCheckpoint> checkpoint)
{
    const WorkspaceWindow window = inspect(id);
    // Nothing is changed on a guess.
    if (window.minimizedState.isUnknown() || window.hiddenState.isUnknown()) {
        fail(makeError(L10n::Message(QStringLiteral("准备展示窗口")), id,
                       L10n::message("窗口显示状态待核验；minimized=", argumentText(window.minimizedState),
                                     "，hidden=", argumentText(window.hiddenState))));
    }
    // The application first: a window of a hidden application cannot be restored into view.
    if (window.hiddenState.is(true)) {
        if (checkpoint) {
            WorkspaceCheckpoint run = *checkpoint;
            co_await environment_.mainExecutor.run(std::move(run));
        }
        co_await unhideApplication(id);
    }
    if (window.minimizedState.is(true)) {
        std::optional<WorkspaceCheckpoint> restoreCheckpoint = checkpoint ? std::move(*checkpoint) : emptyCheckpoint();
        co_await setMinimizedOnActor(false, id, std::move(restoreCheckpoint));
    }
}

Task<void> WorkspaceWindowAccess::unhideApplication(WorkspaceWindowID id)
{
    resolveElement(id);
    const AccessibilityElement application = environment_.accessibility->createApplication(id.pid);
    controlError(application->setAttributeValue(platform::AXAttribute::hidden, AccessibilityValue::fromBoolean(false)), id,
                 L10n::text(L10n::message("设置 ", platform::AXAttribute::hidden)));
    int pauses = 0;
    while (true) {
        resolveElement(id);
        const bool hidden = booleanAttribute(application, platform::AXAttribute::hidden, id);
        if (!hidden) {
            co_return;
        }
        co_await environment_.clock->sleep(unhidePollInterval);
        ++pauses;
        if (pauses == unhidePauses) {
            fail(makeError(L10n::Message(QStringLiteral("核验取消应用隐藏")), id,
                           L10n::message("AXHidden 在操作后仍为 true；PID=", id.pid)));
        }
    }
}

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
    application->setMessagingTimeout(focusMessagingTimeout);
    const std::optional<AccessibilityValue> focused =
        optionalAttribute(application, platform::AXAttribute::focusedWindow, first->second.id);
    if (!focused) {
        return std::nullopt;
    }
    const std::optional<std::int32_t> token = retainedTokenOf(pid, focused->element());
    if (!token) {
        return std::nullopt;
    }
    return elements_.at(*token).id;
}

std::optional<std::int32_t> WorkspaceWindowAccess::retainedTokenOf(std::int32_t pid,
                                                                   const AccessibilityElement& element) const
{
    if (!element) {
        return std::nullopt;
    }
    for (const auto& [token, entry] : elements_) {
        if (entry.id.pid == pid && platform::elementsEqual(entry.element, element)) {
            return token;
        }
    }
    return std::nullopt;
}

} // namespace sorvan
