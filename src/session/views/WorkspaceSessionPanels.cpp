#include "session/views/WorkspaceSessionPanels.h"

#include "session/views/WorkspacePanel.h"

namespace sorvan {

WorkspaceSessionPanels::WorkspaceSessionPanels() = default;
WorkspaceSessionPanels::~WorkspaceSessionPanels() = default;

void WorkspaceSessionPanels::setPanel(std::unique_ptr<WorkspacePanel> panel, WorkspaceSurface* surface)
{
    panel_ = std::move(panel);
    surface_ = surface;
}

void WorkspaceSessionPanels::setBackdrop(std::unique_ptr<WorkspacePanel> backdrop, WorkspaceBackingView* view)
{
    backdrop_ = std::move(backdrop);
    backdropSurface_ = view;
}

} // namespace sorvan
