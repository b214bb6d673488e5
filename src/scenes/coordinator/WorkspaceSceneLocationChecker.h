#pragma once

#include "foundation/Clock.h"
#include "foundation/MainExecutor.h"
#include "platform/SystemWorkspace.h"
#include "scenes/coordinator/WorkspaceSceneLocationChecking.h"
#include "system/spaces/WorkspaceSpaceAccess.h"
#include "system/windows/WorkspaceConfigurationWindowAccess.h"

#include <memory>

namespace sorvan {

// The location checker over window control and the Space access. Every operation hops to the
// main actor and holds the checker until it ends; a read batch is made for each.
class WorkspaceSceneLocationChecker final : public WorkspaceSceneLocationChecking,
                                            public std::enable_shared_from_this<WorkspaceSceneLocationChecker> {
public:
    static std::shared_ptr<WorkspaceSceneLocationChecker> create(MainExecutor mainActor, std::shared_ptr<Clock> clock,
                                                                 std::shared_ptr<WorkspaceConfigurationWindowAccess> windowAccess,
                                                                 WorkspaceSpaceAccess spaces,
                                                                 std::shared_ptr<const platform::SystemWorkspace> workspace);

    Task<WorkspaceLocationEvidence> checkWindow(WorkspaceWindowID id) override;
    Task<WorkspaceSceneTarget> resolveTarget(WorkspaceLocationBinding binding) override;
    Task<bool> ensureWindowInSceneSpace(WorkspaceWindowID id, WorkspaceLocationEvidence sceneLocation) override;
    Task<void> showSceneSpace(WorkspaceSceneTarget target) override;
    Task<std::optional<QString>> discoverBackgroundDesktopWindows(QString bundleIdentifier,
                                                                  std::vector<WorkspaceWindow> existingWindows) override;
    WorkspaceSpaceRead<WorkspaceSpaceTopology> readTopology() override;

    // Whether a window found at `window` is on the Scene's desktop: the same run, the same
    // Space number, and the same Space identity where both know it. The display is not compared.
    static bool isOnSceneSpace(const WorkspaceLocationEvidence& window, const WorkspaceLocationEvidence& scene);

private:
    WorkspaceSceneLocationChecker(MainExecutor mainActor, std::shared_ptr<Clock> clock,
                                  std::shared_ptr<WorkspaceConfigurationWindowAccess> windowAccess,
                                  WorkspaceSpaceAccess spaces, std::shared_ptr<const platform::SystemWorkspace> workspace);

    WorkspaceSpaceReadBatch newBatch() const;
    Task<WorkspaceLocationEvidence> checkWindowOnMainActor(WorkspaceWindowID id);
    WorkspaceSceneTarget resolveTargetOnMainActor(const WorkspaceLocationBinding& binding);
    std::optional<QString> discoverOnMainActor(const QString& bundleIdentifier,
                                               const std::vector<WorkspaceWindow>& existingWindows) const;
    void showSceneSpaceOnMainActor(const WorkspaceSceneTarget& target) const;
    Task<bool> ensureWindowInSceneSpaceOnMainActor(WorkspaceWindowID id, WorkspaceLocationEvidence sceneLocation);

    MainExecutor mainActor_;
    std::shared_ptr<Clock> clock_;
    std::shared_ptr<WorkspaceConfigurationWindowAccess> windowAccess_;
    WorkspaceSpaceAccess spaces_;
    std::shared_ptr<const platform::SystemWorkspace> workspace_;
};

} // namespace sorvan
