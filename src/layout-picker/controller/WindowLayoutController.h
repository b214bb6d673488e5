#pragma once

#include "layout-picker/controller/WindowLayoutControlling.h"
#include "system/finder/FinderAppleEventWindowOpener.h"
#include "system/finder/FinderAppleEventWindowStateController.h"
#include "system/windows/WorkspaceWindowAccess.h"

#include <memory>

namespace sorvan {

// Routes a layout and adds nothing of its own (no check, retry, pause or log line): a
// file-manager window is brought to the front by the file-manager opener, then laid out by
// the file-manager state controller, and not laid out when opening fails; an application
// window is laid out by the window-control actor. Errors pass unchanged. Holds the actors the
// composition root made and no state, so calls for different windows may run at once; each
// call holds the actors until it ends.
class WindowLayoutController final : public WindowLayoutControlling {
public:
    WindowLayoutController(std::shared_ptr<WorkspaceWindowAccess> windowAccess,
                           std::shared_ptr<FinderAppleEventWindowStateController> finderController,
                           std::shared_ptr<FinderAppleEventWindowOpener> finderOpener);

    Task<WorkspaceRect> place(WindowLayoutSelection selection, WindowLayoutTarget target) override;

private:
    std::shared_ptr<WorkspaceWindowAccess> windowAccess_;
    std::shared_ptr<FinderAppleEventWindowStateController> finderController_;
    std::shared_ptr<FinderAppleEventWindowOpener> finderOpener_;
};

} // namespace sorvan
