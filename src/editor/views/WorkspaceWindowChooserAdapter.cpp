/*
 * Forwards the coordinator's request to the dialog class, putting the arguments in the order it
 * expects and narrowing the parent to a widget.
 */
#include "editor/views/WorkspaceWindowChooserAdapter.h"

#include "editor/views/WorkspaceWindowChooser.h"

#include <QWidget>

namespace sorvan {

WorkspaceWindowChooserAdapter::WorkspaceWindowChooserAdapter(std::function<void()> activateApplication)
    : activateApplication_(std::move(activateApplication))
{
}

Task<std::optional<WorkspaceWindowID>> WorkspaceWindowChooserAdapter::chooseWindow(
    WorkspaceApplication application, std::vector<WorkspaceWindow> candidates, QPointer<QObject> parentWindow,
    WorkspaceWindowTexts unavailableReasons, WorkspaceWindowTexts locationLabels)
{
    // The cast yields null for a parent that is gone or is no widget, and the dialog then opens
    // without one. The callback is copied, not moved, so later calls still have it.
    return WorkspaceWindowChooser::choose(std::move(candidates), std::move(application),
                                          qobject_cast<QWidget*>(parentWindow.data()), std::move(unavailableReasons),
                                          std::move(locationLabels), activateApplication_);
}

} // namespace sorvan
