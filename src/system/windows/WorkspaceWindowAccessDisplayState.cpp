#include "system/windows/WorkspaceWindowAccess.h"

#include "localisation/StringInterpolation.h"

namespace sorvan {

Task<void> WorkspaceWindowAccess::verifyDisplayState(WorkspaceWindowID id, WorkspaceCheckpoint checkpoint)
{
    return onActor([self = shared_from_this(), id = std::move(id), checkpoint = std::move(checkpoint)]() mutable {
        return self->verifyDisplayStateOnActor(std::move(id), std::move(checkpoint));
    });
}

Task<void> WorkspaceWindowAccess::verifyDisplayStateForLayout(WorkspaceWindowID id)
{
    return onActor([self = shared_from_this(), id = std::move(id)]() mutable {
        return self->verifyDisplayStateOnActor(std::move(id), std::nullopt);
    });
}

Task<void> WorkspaceWindowAccess::verifyDisplayStateOnActor(WorkspaceWindowID id,
                                                            std::optional<WorkspaceCheckpoint> checkpoint)
{
    co_await checkCancellation();
    if (checkpoint) {
        WorkspaceCheckpoint run = std::move(*checkpoint);
        co_await environment_.mainExecutor.run(std::move(run));
    }
    // Resolved only now: other operations of the actor may have run while the checkpoint did.
    checkDisplayState(id);
}

void WorkspaceWindowAccess::checkDisplayState(const WorkspaceWindowID& id)
{
    const platform::AccessibilityElement element = resolveElement(id);
    const bool minimized = booleanAttribute(element, platform::AXAttribute::minimized, id);
    const platform::AccessibilityElement application = environment_.accessibility->createApplication(id.pid);
    const bool hidden = booleanAttribute(application, platform::AXAttribute::hidden, id);
    if (minimized || hidden) {
        fail(makeError(L10n::Message(QStringLiteral("写入窗口位置前核验")), id,
                       L10n::message("窗口显示状态已变化；minimized=", minimized, "，hidden=", hidden)));
    }
}

} // namespace sorvan
