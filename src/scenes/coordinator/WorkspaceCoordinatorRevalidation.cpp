// WorkspaceCoordinator: checking an apply's premises again before each step that touches a window.

#include "scenes/coordinator/WorkspaceCoordinator.h"

#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "model/WorkspaceLifecycleError.h"
#include "scenes/coordinator/WorkspaceCoordinatorTexts.h"
#include "scenes/coordinator/WorkspaceLocationConstraintError.h"

#include <utility>

namespace sorvan {

namespace {

// Whether a window seen at `window` stands where the form requires for a Scene at `scene`.
bool windowIsInPlace(const WorkspaceLocationEvidence& window, const WorkspaceLocationEvidence& scene,
                     WorkspaceCoordinator::RevalidationForm form)
{
    using Form = WorkspaceCoordinator::RevalidationForm;
    // The first pass accepts a window wherever it stands, so only the later forms compare places.
    // Arranging compares session and desktop but not the display, which verification adds. A
    // window in the right session and Space but with another display UUID therefore passes while
    // arranging and fails at verification.
    if (form == Form::firstPass) {
        return true;
    }
    // A desktop identity that either side does not know is not compared.
    return window.runtimeSessionID == scene.runtimeSessionID
        && (form != Form::verification || window.displayUUID == scene.displayUUID) && window.spaceID == scene.spaceID
        && (!window.spaceUUID || !scene.spaceUUID || *window.spaceUUID == *scene.spaceUUID);
}

} // namespace

Task<void> WorkspaceCoordinator::revalidateApply(WorkspaceWindowID window, WorkspaceDefinition definition,
                                                 WorkspaceSceneTarget target, RevalidationForm form)
{
    // The closure owns copies of the premises and a strong reference to the coordinator, so
    // neither depends on the caller while the work waits for the main actor. It is mutable so that
    // it can move them on, which suits a single run.
    auto body = [self = shared_from_this(), window = std::move(window), definition = std::move(definition),
                 target = std::move(target), form]() mutable {
        return self->revalidateApplyOnMainActor(std::move(window), std::move(definition), std::move(target), form);
    };
    return mainActor_.run(std::move(body));
}

WorkspaceCheckpoint WorkspaceCoordinator::applyCheckpoint(WorkspaceWindowID window, WorkspaceDefinition definition,
                                                          WorkspaceSceneTarget target)
{
    // Unlike the closure in revalidateApply, this one copies its captures on each call, so the
    // same checkpoint can run before many steps against the same premises. While it exists it
    // keeps the coordinator alive.
    return [self = shared_from_this(), window = std::move(window), definition = std::move(definition),
            target = std::move(target)] {
        return self->revalidateApply(window, definition, target, RevalidationForm::arranging);
    };
}

Task<void> WorkspaceCoordinator::revalidateApplyOnMainActor(WorkspaceWindowID window, WorkspaceDefinition definition,
                                                            WorkspaceSceneTarget target, RevalidationForm form)
{
    // Held in the coroutine frame so the coordinator outlives each wait below.
    const std::shared_ptr<WorkspaceCoordinator> self = shared_from_this();
    co_await checkCancellation();

    // A deleted Scene reads as an edited one: either way the apply works from a stale definition.
    const std::optional<WorkspaceDefinition> saved = co_await repository_->workspace(definition.workspaceID);
    if (!saved || saved->revision != definition.revision) {
        throw WorkspaceLifecycleError::unavailable(localizedText(QStringLiteral("Scene 配置版本已变化，请重新检查后应用")));
    }
    // The binding is resolved afresh and compared with the target the apply began with, so a place
    // that changed in between ends the apply before the window is looked at.
    const WorkspaceSceneTarget now = co_await locationChecking_->resolveTarget(definition.location);
    if (!now.isSamePlace(target)) {
        throw WorkspaceLifecycleError::unavailable(localizedText(QStringLiteral("目标屏幕、桌面或可用区域已变化，请重新检查")));
    }

    WorkspaceLocationEvidence location = co_await locationChecking_->checkWindow(window);
    if (!windowIsInPlace(location, target.position, form)) {
        // Only a window out of place marks the Scene as mismatched; the refusals above and below
        // leave this set alone. The mark is made before the throw, which would otherwise skip it.
        locationMismatchWorkspaceIDs_.update([&](std::set<QUuid>& ids) { ids.insert(definition.workspaceID); });
        throw WorkspaceLocationConstraintError::mismatch(std::move(location), target.position);
    }

    const WorkspaceWindow inspected = co_await windowAccess_->inspect(window);
    if (!(inspected.id == window) || !inspected.isStandard) {
        throw WorkspaceLifecycleError::memberUnavailable(localizedText(QStringLiteral("精确窗口身份或普通窗口状态已变化")));
    }
    // A minimised or hidden window passes: restoring it is the arranging's work.
    if (!inspected.minimized) {
        throw WorkspaceLifecycleError::memberUnavailable(
            L10n::text(L10n::message("最小化状态待核验；", inspected.minimizedState)));
    }
    // Hidden is acceptable but unknown is not: without a known state the arranging could not tell
    // whether the window needs restoring.
    if (inspected.hiddenState.isUnknown()) {
        throw WorkspaceLifecycleError::memberUnavailable(
            L10n::text(L10n::message("应用隐藏状态待核验；", inspected.hiddenState)));
    }
}

} // namespace sorvan
