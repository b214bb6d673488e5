#pragma once

#include "scenes/coordinator/WorkspaceApplyPresenting.h"
#include "scenes/coordinator/WorkspaceWindowChoosing.h"

namespace sorvan {

// Stand-ins for the Scene editor's apply overlay and window chooser where there are none
// (the program until the editor exists, benchmarks): an apply shows no progress and a member
// with several windows gets no choice.
class SilentApplyPresentation final : public WorkspaceApplyPresenting {
public:
    void present(const WorkspaceDefinition&, const std::map<QUuid, WorkspaceRect>&) override {}
    void setState(WorkspaceApplyPaneState, const QUuid&) override {}
    void dismissAll() override {}
};

class NoWindowChoice final : public WorkspaceWindowChoosing {
public:
    Task<std::optional<WorkspaceWindowID>> chooseWindow(WorkspaceApplication, std::vector<WorkspaceWindow>,
                                                        QPointer<QObject>,
                                                        std::unordered_map<WorkspaceWindowID, WorkspaceSpaceID, Hash>,
                                                        std::unordered_map<WorkspaceWindowID, QString, Hash>) override
    {
        co_return std::nullopt;
    }
};

} // namespace sorvan
