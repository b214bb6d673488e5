#pragma once

#include "scenes/coordinator/WorkspaceWindowChoosing.h"

#include <functional>

namespace sorvan {

// The coordinator's window choice through the editor's chooser: the parent it names is used
// when it is a widget that still exists; `activateApplication` (optional) brings the
// program to the front before the dialog shows.
class WorkspaceWindowChooserAdapter final : public WorkspaceWindowChoosing {
public:
    explicit WorkspaceWindowChooserAdapter(std::function<void()> activateApplication);

    Task<std::optional<WorkspaceWindowID>> chooseWindow(WorkspaceApplication application,
                                                        std::vector<WorkspaceWindow> candidates,
                                                        QPointer<QObject> parentWindow,
                                                        WorkspaceWindowTexts unavailableReasons,
                                                        WorkspaceWindowTexts locationLabels) override;

private:
    std::function<void()> activateApplication_;
};

} // namespace sorvan
