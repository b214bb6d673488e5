#pragma once

#include <QString>

#include <memory>

namespace sorvan {

class WorkspaceBackingView;
class WorkspacePanel;
class WorkspaceSurface;

// The two panels of one live session: the Scene panel with its surface and its status line,
// and the backdrop with its view.
//
// Owns both panels; each view is its panel's content and lives exactly as long as it, so a
// view is only ever handed over together with its panel. Made once, when the session is
// first shown, and kept until the session goes.
class WorkspaceSessionPanels {
public:
    WorkspaceSessionPanels();
    ~WorkspaceSessionPanels();
    WorkspaceSessionPanels(const WorkspaceSessionPanels&) = delete;
    WorkspaceSessionPanels& operator=(const WorkspaceSessionPanels&) = delete;

    WorkspacePanel* panel() const { return panel_.get(); }
    WorkspacePanel* backdrop() const { return backdrop_.get(); }
    WorkspaceSurface* surface() const { return surface_; }
    WorkspaceBackingView* backdropSurface() const { return backdropSurface_; }

    // The session's one status line: empty hides it; errors are red. Nothing without a surface.
    void setStatus(const QString& text, bool isError);
    // What the status line shows; empty when hidden.
    QString status() const;
    // The status line asks for the permission to control other applications (an error); it
    // goes once the permission is given, or another status takes its place.
    void showPermissionHint(const QString& text);
    bool showsPermissionHint() const { return permissionHint_; }

    // The Scene panel, whose content `surface` is.
    void setPanel(std::unique_ptr<WorkspacePanel> panel, WorkspaceSurface* surface);
    // The backdrop, whose content `view` is.
    void setBackdrop(std::unique_ptr<WorkspacePanel> backdrop, WorkspaceBackingView* view);

private:
    std::unique_ptr<WorkspacePanel> panel_;
    std::unique_ptr<WorkspacePanel> backdrop_;
    WorkspaceSurface* surface_ = nullptr; // owned by panel_
    WorkspaceBackingView* backdropSurface_ = nullptr; // owned by backdrop_
    bool permissionHint_ = false;
};

} // namespace sorvan
