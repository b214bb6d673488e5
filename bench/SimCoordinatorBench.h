#pragma once

// A Scene coordinator over the simulated two-display desktop, built as the composition root
// builds it (window control, the Space access, a repository in a temporary folder), on a
// virtual loop; shared by the benchmarks that drive the coordinator or the editor over it.
#include "foundation/VirtualLoop.h"
#include "model/WorkspaceRuntimeSession.h"
#include "platform/sim/testing/SimDesktopHarness.h"
#include "repository/WorkspaceRepository.h"
#include "scenes/coordinator/WorkspaceCoordinator.h"
#include "system/windows/WorkspaceConfigurationWindowAccessAdapter.h"
#include "system/windows/WorkspaceWindowAccess.h"

#include <QTemporaryDir>

#include <memory>

namespace sorvan::bench {

// An apply presentation that shows nothing.
class NoApplyPresentation final : public WorkspaceApplyPresenting {
public:
    void present(const WorkspaceDefinition&, const std::map<QUuid, WorkspaceRect>&) override {}
    void setState(WorkspaceApplyPaneState, const QUuid&) override {}
    void dismissAll() override {}
    void setCancelAction(std::function<void()>) override {}
};

class SimCoordinatorBench {
public:
    SimCoordinatorBench()
    {
        sim_.passBlockedTimeOn(loop_.clock());
        sim_.useClock(loop_.clock());
        windowControl_ = WorkspaceWindowAccess::create(
            loop_.executor(), WorkspaceWindowAccessEnvironment{sim_.system().accessibility, sim_.system().workspace,
                                                               spaces_, clock_, mainActor_});
        windowAccess_ = std::make_shared<WorkspaceConfigurationWindowAccessAdapter>(windowControl_);
        repository_ = std::make_shared<WorkspaceRepository>(loop_.executor(), QUrl::fromLocalFile(directory_.path()),
                                                            adapters_, currentRuntimeSessionID());
    }

protected:
    // The coordinator over these services, with the editor's two interfaces as given.
    std::shared_ptr<WorkspaceCoordinator> makeCoordinator(WorkspaceApplyPresentationFactory makePresentation,
                                                          std::shared_ptr<WorkspaceWindowChoosing> chooser)
    {
        return WorkspaceCoordinator::create(WorkspaceCoordinatorServices{
            mainActor_, clock_, repository_, windowAccess_, spaces_, sim_.system().workspace, *adapters_, nullptr,
            nullptr, std::move(makePresentation), std::move(chooser), nullptr, nullptr});
    }

    sim::SimDesktopHarness sim_{sim::SimDesktopHarness::twoDisplaysWithMenuBar()};
    VirtualLoop loop_;
    std::shared_ptr<Clock> clock_{std::shared_ptr<Clock>(), &loop_.clock()};
    MainExecutor mainActor_{loop_.executor()};
    WorkspaceSpaceAccess spaces_{WorkspaceSpaceNativeSymbols::load(sim_.loader()), sim_.system()};
    std::shared_ptr<const WorkspaceReopenAdapterRegistry> adapters_{
        std::make_shared<const WorkspaceReopenAdapterRegistry>(sim_.system().workspace)};
    QTemporaryDir directory_;
    std::shared_ptr<WorkspaceWindowAccess> windowControl_;
    std::shared_ptr<WorkspaceConfigurationWindowAccess> windowAccess_;
    std::shared_ptr<WorkspaceRepository> repository_;
};

} // namespace sorvan::bench
