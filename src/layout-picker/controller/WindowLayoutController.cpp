/*
 * Sends a layout request to one of two coroutines, chosen by the kind of target. place() is no
 * coroutine itself: it copies the shared pointers and values into the chosen one's parameters and
 * returns its task, so the task needs neither the controller nor the target afterwards.
 */
#include "layout-picker/controller/WindowLayoutController.h"

#include <utility>

namespace sorvan {

namespace {

// Static and by value, so the call does not depend on the controller outliving it.
Task<WorkspaceRect> placeFinderWindow(std::shared_ptr<FinderAppleEventWindowOpener> opener,
                                      std::shared_ptr<FinderAppleEventWindowStateController> controller,
                                      WindowLayoutSelection selection, FinderWindowPreviewIdentity identity)
{
    // An exception from open() leaves the coroutine here, so placeWindow() is not reached.
    co_await opener->open(identity);
    co_return co_await controller->placeWindow(selection, identity);
}

Task<WorkspaceRect> placeApplicationWindow(std::shared_ptr<WorkspaceWindowAccess> access, WindowLayoutSelection selection,
                                           AccessibilityWindowIdentity identity)
{
    co_return co_await access->layoutWindow(selection, std::move(identity));
}

} // namespace

WindowLayoutController::WindowLayoutController(std::shared_ptr<WorkspaceWindowAccess> windowAccess,
                                               std::shared_ptr<FinderAppleEventWindowStateController> finderController,
                                               std::shared_ptr<FinderAppleEventWindowOpener> finderOpener)
    : windowAccess_(std::move(windowAccess))
    , finderController_(std::move(finderController))
    , finderOpener_(std::move(finderOpener))
{
}

Task<WorkspaceRect> WindowLayoutController::place(WindowLayoutSelection selection, WindowLayoutTarget target)
{
    // `finder` points into the local target, which is gone once place() returns; the identity is
    // therefore passed by value.
    if (const auto* finder = std::get_if<WindowLayoutTarget::Finder>(&target.cases()))
        return placeFinderWindow(finderOpener_, finderController_, selection, finder->identity);
    // With the Finder case ruled out, std::get relies on the target being an application; another
    // alternative would throw std::bad_variant_access.
    return placeApplicationWindow(windowAccess_, selection,
                                  std::get<WindowLayoutTarget::Application>(target.cases()).identity);
}

} // namespace sorvan
