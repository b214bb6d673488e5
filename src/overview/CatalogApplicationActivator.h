#pragma once

#include "overview/OverviewApplicationActivating.h"

#include <memory>

namespace sorvan {

class WindowCatalog;
class WorkspaceWindowRaising;

// Raises an application window of the live catalog through window control. Every call reads
// the catalog again; nothing is cached.
class CatalogApplicationActivator final : public OverviewApplicationActivating {
public:
    CatalogApplicationActivator(std::shared_ptr<WindowCatalog> catalog, std::shared_ptr<WorkspaceWindowRaising> windowAccess);

    // Returns once window control has raised the window and verified it. Throws
    // OverviewApplicationActivationError when the catalog's window may not be raised (not
    // listed, no application's, no raise capability, no accessibility identity), else window
    // control's error unchanged.
    Task<void> activate(LiveWindowID windowID) override;

private:
    std::shared_ptr<WindowCatalog> catalog_;
    std::shared_ptr<WorkspaceWindowRaising> windowAccess_;
};

} // namespace sorvan
