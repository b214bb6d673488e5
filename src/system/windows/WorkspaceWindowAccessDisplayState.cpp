/*
 * Refuses to go on when a window is minimized or its application is hidden. The member function
 * carries its arguments onto the actor, and the step there checks for cancellation, runs the
 * optional checkpoint on the main executor and then reads both states.
 */
#include "system/windows/WorkspaceWindowAccess.h"

#include "localisation/StringInterpolation.h"
#include "system/windows/WorkspaceWindowAccessSteps.h"

namespace sorvan {

namespace {

// Minimized is an attribute of the window, hidden one of its application, so two elements are
// read. Either state alone is enough to fail, and the error text carries both values.
void checkDisplayState(WorkspaceWindowAccess& access, const WorkspaceWindowID& id)
{
    const platform::AccessibilityElement element = access.resolveElement(id);
    const bool minimized = access.booleanAttribute(element, platform::AXAttribute::minimized, id);
    const platform::AccessibilityElement application = access.environment().accessibility->createApplication(id.pid);
    const bool hidden = access.booleanAttribute(application, platform::AXAttribute::hidden, id);
    if (minimized || hidden) {
        failControl(windowError(L10n::Message(QStringLiteral("写入窗口位置前核验")), id,
                                L10n::message("窗口显示状态已变化；minimized=", minimized, "，hidden=", hidden)));
    }
}

} // namespace

Task<void> WorkspaceWindowAccess::verifyDisplayState(WorkspaceWindowID id, std::optional<WorkspaceCheckpoint> checkpoint)
{
    // The step takes the object by plain reference, so the closure holds a shared pointer to it.
    return onActor([self = shared_from_this(), id = std::move(id), checkpoint = std::move(checkpoint)]() mutable {
        return verifyDisplayStateOnActor(*self, std::move(id), std::move(checkpoint));
    });
}

Task<void> verifyDisplayStateOnActor(WorkspaceWindowAccess& access, WorkspaceWindowID id,
                                     std::optional<WorkspaceCheckpoint> checkpoint)
{
    co_await checkCancellation();
    if (checkpoint) {
        WorkspaceCheckpoint run = std::move(*checkpoint);
        co_await access.environment().mainExecutor.run(std::move(run));
    }
    // Resolved only now: other operations of the actor may have run while the checkpoint did.
    checkDisplayState(access, id);
}

} // namespace sorvan
