/*
 * Forwards the catalog's two requests to the window-control actor, each as a closure handed to
 * isolated, and returns the task that carries the result.
 */
#include "system/windows/WorkspaceWindowAccessingAdapter.h"

#include "system/windows/WorkspaceWindowAccess.h"

#include <stdexcept>
#include <utility>

namespace sorvan {

WorkspaceWindowAccessingAdapter::WorkspaceWindowAccessingAdapter(std::shared_ptr<WorkspaceWindowAccess> access)
    : access_(std::move(access))
{
    // Tests the member, because the parameter has already been moved from. Refusing null here lets
    // both methods use access_ unchecked.
    if (!access_) {
        throw std::invalid_argument("WorkspaceWindowAccessingAdapter needs the window-control actor");
    }
}

Task<std::vector<WorkspaceWindow>> WorkspaceWindowAccessingAdapter::windows(WorkspaceApplication application,
                                                                            std::optional<std::int32_t> pid,
                                                                            bool requireComplete)
{
    // The closure owns the application and the pid, so nothing in it refers to this call's
    // parameters once the method has returned.
    return access_->isolated([application = std::move(application), pid, requireComplete](WorkspaceWindowAccess& a) {
        return a.windows(application, pid, requireComplete);
    });
}

Task<std::vector<WorkspaceWindowDisappearance>>
WorkspaceWindowAccessingAdapter::confirmedDisappearances(WorkspaceApplication application, std::int32_t pid)
{
    return access_->isolated([application = std::move(application), pid](WorkspaceWindowAccess& a) {
        return a.confirmedDisappearances(application, pid);
    });
}

} // namespace sorvan
