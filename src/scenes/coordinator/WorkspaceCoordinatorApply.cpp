// WorkspaceCoordinator: the start of applying a Scene, up to its members' preparation.

#include "scenes/coordinator/WorkspaceCoordinator.h"

#include "model/WorkspaceAppliedLayout.h"
#include "model/WorkspaceLifecycleError.h"
#include "scenes/coordinator/WorkspaceApplyFrames.h"
#include "scenes/coordinator/WorkspaceCoordinatorTexts.h"

#include <utility>

namespace sorvan {

namespace {

// Whether the screen the caller chose is the target's display, by the number in its device
// description.
bool isTargetScreen(const platform::Screen& screen, const WorkspaceSceneTarget& target)
{
    const platform::Value* entry = screen.deviceDescription.find(platform::ScreenDeviceKey::screenNumber);
    const std::optional<platform::Number> number = entry ? entry->number() : std::nullopt;
    return number && number->uint32Value() == target.displayID;
}

} // namespace

Task<std::vector<QString>> WorkspaceCoordinator::apply(QUuid workspaceID, std::optional<platform::Screen> screen,
                                                       QPointer<QObject> chooserParentWindow,
                                                       std::function<void(const QString&)> progress)
{
    auto body = [self = shared_from_this(), workspaceID, screen = std::move(screen),
                 chooserParentWindow = std::move(chooserParentWindow), progress = std::move(progress)]() mutable {
        return self->applyOnMainActor(workspaceID, std::move(screen), std::move(chooserParentWindow),
                                      std::move(progress));
    };
    return mainActor_.run(std::move(body));
}

Task<std::vector<QString>> WorkspaceCoordinator::applyOnMainActor(QUuid workspaceID,
                                                                  std::optional<platform::Screen> screen,
                                                                  QPointer<QObject> chooserParentWindow,
                                                                  std::function<void(const QString&)> progress)
{
    const std::shared_ptr<WorkspaceCoordinator> self = shared_from_this();
    // The test and the change to opening with nothing in between: a second apply sees opening.
    if (isBusy(workspaceID)) {
        throw WorkspaceLifecycleError::operationInProgress(workspaceID, localizedText(QStringLiteral("应用布局")));
    }
    statuses_[workspaceID] = WorkspaceRuntimeStatus::opening();
    locationMismatchWorkspaceIDs_.update([&](std::set<QUuid>& ids) { ids.erase(workspaceID); });

    auto run = std::make_shared<WorkspaceApplyRun>();
    run->chooserParentWindow = std::move(chooserParentWindow);
    run->progress = progress ? std::move(progress) : [](const QString&) {};
    std::exception_ptr failure;
    try {
        co_await resolveApply(*run, workspaceID, screen);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        finishTransientStatus(workspaceID);
        std::rethrow_exception(failure);
    }

    std::vector<QString> failures;
    try {
        // Inside the protection too: a presentation that fails must not leave the Scene busy.
        run->startUptime = clock_->uptime();
        run->presentation = makeApplyPresentation_();
        // With stored frames that still fit, the panes wait until a window actually has to move.
        if (!run->appliedFrames) {
            run->presentation->present(run->definition, run->layoutFrames);
            run->presentedAtStart = true;
        }
        co_await yieldNow();
        co_await prepareMembersOnMainActor(run);
        failures = co_await arrangeMembers(run);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Only a fault of the run itself gets here (every step's error is a line); the Scene
        // must still not stay busy, nor its panes on screen.
        finishApply(run->presentation, workspaceID);
        std::rethrow_exception(failure);
    }
    co_return failures;
}

Task<void> WorkspaceCoordinator::resolveApply(WorkspaceApplyRun& run, QUuid workspaceID,
                                              const std::optional<platform::Screen>& screen)
{
    const std::optional<WorkspaceDefinition> saved = co_await repository_->workspace(workspaceID);
    if (!saved) {
        throw WorkspaceLifecycleError::workspaceNotFound(workspaceID);
    }
    run.definition = co_await rebindWorkspaceOnMainActor(*saved);
    run.target = co_await locationChecking_->resolveTarget(run.definition.location);
    if (screen && !isTargetScreen(*screen, run.target)) {
        throw WorkspaceLifecycleError::unavailable(
            localizedText(QStringLiteral("所选屏幕与 Scene 固定位置不同，请使用更改位置操作")));
    }
    run.layoutFrames = layoutTileFrames(run.definition.layout.root, run.target.visibleFrame);
    if (run.definition.appliedLayout) {
        run.appliedFrames = run.definition.appliedLayout->matches(run.definition, run.target);
    }
}

void WorkspaceCoordinator::finishApply(const std::shared_ptr<WorkspaceApplyPresenting>& presentation,
                                       const QUuid& workspaceID)
{
    requireMainActor("WorkspaceCoordinator::finishApply");
    if (presentation) {
        presentation->dismissAll();
    }
    finishTransientStatus(workspaceID);
}

} // namespace sorvan
