#pragma once

#include "overview/OverviewApplicationClosing.h"

#include <memory>

namespace sorvan {

class WindowCatalog;
class WorkspaceWindowClosing;

// Closes an application window of the live catalog through window control. Every call reads
// the catalog again; nothing is cached.
class CatalogApplicationCloser final : public OverviewApplicationClosing {
public:
    CatalogApplicationCloser(std::shared_ptr<WindowCatalog> catalog, std::shared_ptr<WorkspaceWindowClosing> windowAccess);

    // Returns once window control has closed the window. Throws as the activator does, the
    // capability checked being the close capability.
    Task<void> close(LiveWindowID windowID) override;

private:
    std::shared_ptr<WindowCatalog> catalog_;
    std::shared_ptr<WorkspaceWindowClosing> windowAccess_;
};

} // namespace sorvan
