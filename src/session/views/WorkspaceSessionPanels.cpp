/*
 * Keeps each panel together with a plain pointer to its view, and drives the status line through
 * the label of the Scene panel's surface. The text is not stored here: it is written to the label
 * and read back from it, so before a surface is set a status is dropped.
 */
#include "session/views/WorkspaceSessionPanels.h"

#include "session/views/WorkspacePanel.h"
#include "session/views/WorkspaceSurface.h"
#include "views/Appearance.h"

#include <QLabel>

namespace sorvan {

WorkspaceSessionPanels::WorkspaceSessionPanels() = default;
WorkspaceSessionPanels::~WorkspaceSessionPanels() = default;

void WorkspaceSessionPanels::setPanel(std::unique_ptr<WorkspacePanel> panel, WorkspaceSurface* surface)
{
    // Assigning destroys any earlier panel and the view it owns, so the view pointer must be
    // replaced in the same call.
    panel_ = std::move(panel);
    surface_ = surface;
}

void WorkspaceSessionPanels::setBackdrop(std::unique_ptr<WorkspacePanel> backdrop, WorkspaceBackingView* view)
{
    backdrop_ = std::move(backdrop);
    backdropSurface_ = view;
}

void WorkspaceSessionPanels::showPermissionHint(const QString& text)
{
    // Must come first, as setStatus clears the hint flag.
    setStatus(text, true);
    permissionHint_ = surface_ != nullptr;
}

void WorkspaceSessionPanels::setStatus(const QString& text, bool isError)
{
    permissionHint_ = false;
    if (!surface_)
        return;
    QLabel* status = surface_->status();
    const views::Appearance appearance = views::appearanceOf(surface_->palette());
    const QColor colour = isError ? views::systemColor(views::SystemColor::red, appearance)
                                  : views::secondaryColor(appearance);
    QPalette palette = status->palette();
    palette.setColor(QPalette::WindowText, colour);
    status->setPalette(palette);
    status->setText(text);
    status->setToolTip(text);
    status->setVisible(!text.isEmpty());
}

QString WorkspaceSessionPanels::status() const
{
    const QLabel* status = surface_ ? surface_->status() : nullptr;
    // isHidden() reflects only the label's own hiding, so the text is still reported while the
    // panel is off screen.
    return status && !status->isHidden() ? status->text() : QString();
}

} // namespace sorvan
