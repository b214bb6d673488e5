/*
 * Forwards each call of the interface to the actor in access_, by one of two routes. Listing,
 * inspecting and the two queries about closed windows and ended processes are wrapped in a closure
 * and run through isolated(); the operations that change a window are called directly and the
 * actor's own Task is returned. The adapter catches nothing and keeps no state besides access_.
 */
#include "system/windows/WorkspaceConfigurationWindowAccessAdapter.h"

#include "system/windows/WorkspaceWindowAccess.h"

#include <optional>
#include <stdexcept>
#include <utility>

namespace sorvan {

WorkspaceConfigurationWindowAccessAdapter::WorkspaceConfigurationWindowAccessAdapter(
    std::shared_ptr<WorkspaceWindowAccess> access)
    : access_(std::move(access))
{
    // The other methods use access_ without a test, so null is refused here. The test reads the
    // member because the parameter has already been moved from.
    if (!access_) {
        throw std::invalid_argument("WorkspaceConfigurationWindowAccessAdapter needs the window-control actor");
    }
}

Task<std::vector<WorkspaceWindow>> WorkspaceConfigurationWindowAccessAdapter::windows(WorkspaceApplication application,
                                                                                       std::optional<std::int32_t> pid,
                                                                                       bool requireComplete)
{
    // The closure owns its arguments: the actor may run it after this call has returned, when
    // references to the parameters would dangle.
    return access_->isolated([application = std::move(application), pid, requireComplete](WorkspaceWindowAccess& a) {
        return a.windows(application, pid, requireComplete);
    });
}

Task<std::vector<WorkspaceWindow>>
WorkspaceConfigurationWindowAccessAdapter::eligibleWindows(WorkspaceApplication application, std::optional<std::int32_t> pid)
{
    return access_->isolated(
        [application = std::move(application), pid](WorkspaceWindowAccess& a) { return a.eligibleWindows(application, pid); });
}

Task<std::vector<WorkspaceWindow>> WorkspaceConfigurationWindowAccessAdapter::configurationWindows(
    WorkspaceApplication application, std::optional<std::int32_t> pid, bool useMemberRule)
{
    // An empty pid and the member rule flag go to the actor unchanged; nothing is decided here.
    return access_->isolated([application = std::move(application), pid, useMemberRule](WorkspaceWindowAccess& a) {
        return a.configurationWindows(application, pid, useMemberRule);
    });
}

namespace {

// A result that crosses to the actor must be default-constructible; an inspected window is
// not, so it crosses in an optional.
Task<WorkspaceWindow> inspectOn(std::shared_ptr<WorkspaceWindowAccess> access, WorkspaceWindowID id)
{
    auto body = [id = std::move(id)](WorkspaceWindowAccess& a) { return std::optional<WorkspaceWindow>(a.inspect(id)); };
    // access is a by-value parameter and so lives in the coroutine frame, which keeps the actor
    // alive across the wait.
    std::optional<WorkspaceWindow> window = co_await access->isolated(std::move(body));
    // The body builds the optional from an inspected window, so it is filled whenever this line is
    // reached.
    co_return std::move(*window);
}

} // namespace

Task<WorkspaceWindow> WorkspaceConfigurationWindowAccessAdapter::inspect(WorkspaceWindowID id)
{
    // A member coroutine would hold only a pointer to the adapter. The free function gets its own
    // shared pointer and does not depend on the adapter's lifetime.
    return inspectOn(access_, std::move(id));
}

Task<WorkspaceRect> WorkspaceConfigurationWindowAccessAdapter::applyFrame(WorkspaceWindowID id, WorkspaceRect requested,
                                                                          std::optional<WorkspaceRect> current,
                                                                          std::optional<WorkspaceCheckpoint> checkpoint)
{
    // An empty current frame or checkpoint is passed on as empty, not replaced by a default here.
    return access_->applyFrame(std::move(id), requested, current, std::move(checkpoint));
}

Task<void> WorkspaceConfigurationWindowAccessAdapter::setFrame(WorkspaceWindowID id, WorkspaceRect requested)
{
    return access_->setFrame(std::move(id), requested);
}

Task<WorkspaceRect> WorkspaceConfigurationWindowAccessAdapter::placeWindow(WorkspaceWindowID id, WorkspaceRect requested,
                                                                           WorkspaceCheckpoint checkpoint)
{
    return access_->placeWindow(std::move(id), requested, std::move(checkpoint));
}

Task<void> WorkspaceConfigurationWindowAccessAdapter::setMinimized(bool minimized, WorkspaceWindowID id,
                                                                   std::optional<WorkspaceCheckpoint> checkpoint)
{
    return access_->setMinimized(minimized, std::move(id), std::move(checkpoint));
}

Task<void> WorkspaceConfigurationWindowAccessAdapter::preparePresentation(WorkspaceWindowID id,
                                                                          WorkspaceCheckpoint checkpoint)
{
    return access_->preparePresentation(std::move(id), std::move(checkpoint));
}

Task<void> WorkspaceConfigurationWindowAccessAdapter::raise(WorkspaceWindowID id, WorkspaceCheckpoint checkpoint)
{
    // The checkpoint is only handed over; it is not run on this side.
    return access_->raise(std::move(id), std::move(checkpoint));
}

Task<std::unordered_set<WorkspaceWindowID, Hash>> WorkspaceConfigurationWindowAccessAdapter::closedWindows()
{
    // The closure is needed because closedWindows() throws std::logic_error when called off the
    // actor.
    return access_->isolated([](WorkspaceWindowAccess& a) { return a.closedWindows(); });
}

Task<bool> WorkspaceConfigurationWindowAccessAdapter::isProcessGone(WorkspaceWindowID id)
{
    // Also checked by the actor to run on it, so it takes the same route as closedWindows().
    return access_->isolated([id = std::move(id)](WorkspaceWindowAccess& a) { return a.isProcessGone(id); });
}

} // namespace sorvan
