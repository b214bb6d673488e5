/*
 * Builds the set of closures through which a migration engine observes the viewpoint, checks
 * windows and moves them. The closures share one constant context, made once per driver; the ones
 * that do asynchronous work hand a body to the main actor, and that body calls one of the
 * functions above it. The two preflight functions change nothing and report an obstacle by
 * throwing, while move and setFrame act on the window. Failures travel as exceptions, except in
 * viewpoint observation, where they are handed to the callback as a value.
 */
#include "scenes/coordinator/WorkspaceMigrationLiveDriver.h"

#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "model/WorkspaceLifecycleError.h"
#include "model/WorkspaceLocationBinding.h"
#include "platform/WorkspaceNotifications.h"
#include "scenes/coordinator/WorkspaceMigrationViewpointCapture.h"
#include "scenes/migration/WorkspaceMigrationFailure.h"

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace sorvan {

namespace {

// What every closure may hold. The coordinator only weakly: the driver lives in the engine,
// which the coordinator owns.
struct LiveContext {
    std::weak_ptr<WorkspaceCoordinator> coordinator;
    MainExecutor mainActor;
    // These services are held strongly, unlike the coordinator, so inspecting, capturing and
    // moving do not need the coordinator to be alive; only the closures that go through it do.
    std::shared_ptr<Clock> clock;
    std::shared_ptr<WorkspaceConfigurationWindowAccess> windowAccess;
    std::shared_ptr<WorkspaceSceneLocationChecking> locationChecking;
    std::shared_ptr<platform::SystemWorkspace> workspace;
    WorkspaceSpaceAccess spaces;
    WorkspaceMigrationLiveServices services;
};

using Context = std::shared_ptr<const LiveContext>;

WorkspaceMigrationFailure failure(WorkspaceMigrationFailure::Kind kind, const char16_t* key)
{
    return WorkspaceMigrationFailure::make(kind, L10n::Message(QString::fromUtf16(key)));
}

// Turns the weak reference into a strong one for as long as the caller keeps the result, or throws
// the lifecycle error when the coordinator is gone.
std::shared_ptr<WorkspaceCoordinator> liveCoordinator(const LiveContext& context)
{
    std::shared_ptr<WorkspaceCoordinator> coordinator = context.coordinator.lock();
    if (!coordinator) {
        throw WorkspaceLifecycleError::unavailable(L10n::text(L10n::Message(QStringLiteral("Scene 服务已关闭"))));
    }
    return coordinator;
}

WorkspaceMigrationViewpoint capture(const LiveContext& context)
{
    return captureMigrationViewpoint(context.spaces, context.mainActor, *context.clock, *context.workspace);
}

// A result without a default value cannot cross executors by itself.
template <class T>
Task<T> unwrapped(Task<std::optional<T>> task)
{
    // The task must deliver a value, since the optional is dereferenced unchecked. inspect meets
    // this: it either returns an observation or throws, and never returns an empty optional.
    std::optional<T> value = co_await std::move(task);
    co_return std::move(*value);
}

std::function<void()> observeViewpoint(const Context& context,
                                       std::function<void(const WorkspaceMigrationViewpointResult&)> callback)
{
    const auto& center = context->services.workspaceNotifications;
    // Every event that may change what the user sees gives one capture and one callback;
    // nothing is coalesced, so no change between two events goes unseen.
    auto deliver = [context, callback = std::move(callback)](const platform::Notification&) {
        WorkspaceMigrationViewpointResult result;
        try {
            result = capture(*context);
        } catch (...) {
            // A capture that fails still reaches the callback, as the exception itself, so an
            // unreadable viewpoint is not taken for an unchanged one and nothing is thrown into
            // the notification centre from the capture.
            result = std::current_exception();
        }
        callback(result);
    };
    // Shared, so that every copy of the returned function acts on the same registrations; calling
    // it resets them all.
    auto tokens = std::make_shared<std::vector<ObservationToken>>();
    for (const QString& name :
         {platform::WorkspaceNotifications::activeSpaceDidChange, platform::WorkspaceNotifications::didActivateApplication,
          platform::WorkspaceNotifications::didLaunchApplication,
          platform::WorkspaceNotifications::didTerminateApplication}) {
        tokens->push_back(center->addObserver(name, nullptr, deliver));
    }
    return [tokens] {
        for (ObservationToken& token : *tokens) {
            token.reset();
        }
    };
}

Task<void> preflightFrame(WorkspaceMigrationWindowObservation observation, WorkspaceRect frame)
{
    // canMove has three states. With differing bounds, true passes, false throws the text for a
    // window that does not support moving, and an unset value throws the one for an ability not
    // yet verified.
    const WorkspaceWindow& window = observation.window;
    // Exact: a window that need not move at all may stay even when it cannot be moved.
    if (window.bounds == frame || window.canMove == true) {
        co_return;
    }
    const QString reason = L10n::text(L10n::Message(window.canMove.has_value() ? QStringLiteral("此窗口不支持移动位置")
                                                                  : QStringLiteral("窗口移动能力尚未核验")));
    throw WorkspaceMigrationFailure::make(WorkspaceMigrationFailure::Kind::unavailable,
                                          L10n::message(reason, "，当前布局需要几何调整；整组迁移未开始。"));
}

Task<std::map<QUuid, WorkspaceWindowID>> prepareMembers(Context context, WorkspaceDefinition definition,
                                                        WorkspaceCheckpoint checkpoint)
{
    // Kept in the coroutine's frame across the await below, so the coordinator cannot be destroyed
    // while its member preparation is suspended.
    const std::shared_ptr<WorkspaceCoordinator> coordinator = liveCoordinator(*context);
    const auto& keyWindow = context->services.keyWindow;
    // Asked for when the preparation starts, not when the driver is built, because the key window
    // changes. The QPointer turns null if the window is destroyed meanwhile.
    QPointer<QObject> presentingWindow = keyWindow ? keyWindow() : QPointer<QObject>();
    co_return co_await coordinator->prepareMigrationMembers(std::move(definition), presentingWindow,
                                                            std::move(checkpoint));
}

Task<std::optional<WorkspaceMigrationWindowObservation>> inspect(Context context, WorkspaceWindowID windowID)
{
    // Asked before anything else, so that an ended process is reported as a disappeared window
    // rather than as whatever error inspecting it would give.
    const bool gone = co_await context->windowAccess->isProcessGone(windowID);
    if (gone) {
        throw failure(WorkspaceMigrationFailure::Kind::disappeared, u"原窗口所属进程已结束，精确窗口已不存在。");
    }
    WorkspaceWindow window = co_await context->windowAccess->inspect(windowID);
    WorkspaceLocationEvidence position = co_await context->locationChecking->checkWindow(windowID);
    co_return WorkspaceMigrationWindowObservation{std::move(window), std::move(position)};
}

// The checks run from the window's own state to the system's ability. A minimised or hidden window
// is refused even when it is already in the target Space, because that test comes first.
Task<void> preflight(Context context, WorkspaceMigrationWindowObservation observation, WorkspaceSceneTarget target)
{
    const WorkspaceWindow& window = observation.window;
    // Showing a minimised window or a hidden application again may change what the user sees,
    // and that has not been proven harmless; an unknown state may be either.
    if (!window.minimizedState.is(false) || !window.hiddenState.is(false)) {
        throw failure(WorkspaceMigrationFailure::Kind::unavailable,
                      u"最小化或隐藏窗口的后台恢复尚未通过视角核验，整组迁移未开始。");
    }
    // Nothing has to cross Spaces, so the bridge is not asked; a system without it can still
    // arrange windows that are already in place.
    if (observation.position.isSameSpace(target.position)) {
        co_return;
    }
    const WorkspaceSpaceReadBatch batch = WorkspaceSpaceReadBatch::make(context->clock->now());
    WorkspaceSpaceRead<bool> bridge =
        context->spaces.checkBridgeAvailability(WorkspaceSpaceID{target.position.spaceID}, batch);
    // Only a definite true passes. False and an unread value both fail, with the read's
    // diagnostics and the system version attached.
    if (bridge.value == true) {
        co_return;
    }
    throw makeNativeFailure(std::move(bridge.diagnostics),
                            L10n::text(L10n::Message(QStringLiteral("此系统的第三方窗口后台迁移能力尚未验证"))),
                            operatingSystemVersion(context->spaces));
}

// Relies on preflight for the window's state and the bridge: neither is checked again here, nor is
// a window already in the target Space skipped.
Task<void> move(Context context, WorkspaceMigrationWindowObservation observation, WorkspaceSceneTarget target)
{
    const WorkspaceWindow& window = observation.window;
    // The background move addresses the window by its system window ID, so without one there is
    // nothing to pass on, and the move fails before any request is made.
    if (!window.exactWindowID) {
        throw failure(WorkspaceMigrationFailure::Kind::unavailable, u"未取得保留 AX 窗口对应的精确系统窗口 ID。");
    }
    const WorkspaceSpaceReadBatch batch = WorkspaceSpaceReadBatch::make(context->clock->now());
    const WorkspaceSpaceID space{target.position.spaceID};
    WorkspaceSpaceRead<bool> moved = co_await context->spaces.moveWindowToSpace(
        context->mainActor, *context->clock, *window.exactWindowID, space, window.id.pid, batch);
    // A move whose outcome is unknown counts as failed, just like a refused one, so returning
    // normally means the move was confirmed.
    if (moved.value == true) {
        co_return;
    }
    throw makeNativeFailure(std::move(moved.diagnostics),
                            L10n::text(L10n::Message(QStringLiteral("窗口后台迁移结果未确认"))),
                            operatingSystemVersion(context->spaces));
}

} // namespace

WorkspaceMigrationDriver liveMigrationDriver(const std::shared_ptr<WorkspaceCoordinator>& coordinator,
                                             const WorkspaceMigrationLiveServices& services)
{
    if (!coordinator || !services.workspaceNotifications) {
        throw std::invalid_argument("liveMigrationDriver needs the Scene coordinator and the workspace's notification centre");
    }
    // The shared pointer passed in is used here to fetch the services and is stored only as a weak
    // reference.
    const Context context = std::make_shared<const LiveContext>(
        LiveContext{coordinator, coordinator->mainActor(), coordinator->sharedClock(),
                    coordinator->sharedWindowAccess(), coordinator->sharedLocationChecking(),
                    coordinator->systemWorkspace(), coordinator->spaces(), services});
    const MainExecutor& mainActor = context->mainActor;

    WorkspaceMigrationDriver driver;
    // acquire and release are plain calls that do not pass through mainActor.run, so they take
    // effect before returning and an acquire that fails throws straight to its caller.
    driver.acquire = [context](const QUuid& workspaceID) {
        liveCoordinator(*context)->acquireWorkspace(workspaceID,
                                                    L10n::text(L10n::Message(QStringLiteral("后台迁移"))));
    };
    driver.release = [context](const QUuid& workspaceID, bool arranged) {
        // The lock keeps the coordinator alive during the call. No exception is raised when it is
        // gone, since there is then no busy mark left to clear.
        if (const std::shared_ptr<WorkspaceCoordinator> held = context->coordinator.lock()) {
            if (arranged) {
                held->releaseArrangedWorkspace(workspaceID);
            } else {
                held->releaseWorkspace(workspaceID);
            }
        }
    };
    driver.observeViewpoint = [context](std::function<void(const WorkspaceMigrationViewpointResult&)> callback) {
        return observeViewpoint(context, std::move(callback));
    };
    driver.preflightFrame = [mainActor](WorkspaceMigrationWindowObservation observation, WorkspaceRect frame) {
        // The body owns its arguments because it may run after this closure has returned. It is
        // not a coroutine itself: it calls one that takes its parameters by value, so the
        // coroutine's frame has its own copies and does not depend on the body's lifetime. The
        // bodies below that call a coroutine of this namespace follow the same pattern.
        auto body = [observation = std::move(observation), frame] {
            return preflightFrame(observation, frame);
        };
        return mainActor.run(std::move(body));
    };
    driver.captureViewpoint = [context]() {
        return context->mainActor.run([context] { return capture(*context); });
    };
    driver.resolveTarget = [context](WorkspaceLocationEvidence evidence) {
        auto body = [context, evidence = std::move(evidence)] {
            return context->locationChecking->resolveTarget(WorkspaceLocationBinding::bound(evidence));
        };
        return context->mainActor.run(std::move(body));
    };
    driver.prepareMembers = [context](WorkspaceDefinition definition, WorkspaceCheckpoint checkpoint) {
        auto body = [context, definition = std::move(definition), checkpoint = std::move(checkpoint)] {
            return prepareMembers(context, definition, checkpoint);
        };
        return context->mainActor.run(std::move(body));
    };
    driver.inspect = [context](WorkspaceWindowID windowID) {
        // The coroutine yields an optional, which can be default constructed as the executor's
        // result slot needs; unwrapped then restores the plain observation for the engine.
        auto body = [context, windowID = std::move(windowID)] { return inspect(context, windowID); };
        return unwrapped(context->mainActor.run(std::move(body)));
    };
    driver.preflight = [context](WorkspaceMigrationWindowObservation observation, WorkspaceSceneTarget target) {
        auto body = [context, observation = std::move(observation), target = std::move(target)] {
            return preflight(context, observation, target);
        };
        return context->mainActor.run(std::move(body));
    };
    driver.move = [context](WorkspaceMigrationWindowObservation observation, WorkspaceSceneTarget target) {
        auto body = [context, observation = std::move(observation), target = std::move(target)] {
            return move(context, observation, target);
        };
        return context->mainActor.run(std::move(body));
    };
    // This closure does not look at canMove; preflightFrame is the step that does, so it belongs
    // before this one.
    driver.setFrame = [context](WorkspaceWindowID windowID, WorkspaceRect frame, WorkspaceCheckpoint checkpoint) {
        auto body = [context, windowID = std::move(windowID), frame, checkpoint = std::move(checkpoint)] {
            return context->windowAccess->placeWindow(windowID, frame, checkpoint);
        };
        return context->mainActor.run(std::move(body));
    };
    return driver;
}

WorkspaceMigrationDriverFactory liveMigrationDriverFactory(WorkspaceMigrationLiveServices services)
{
    // The services are copied into a new context at each call, so drivers from one factory share
    // the notification centre but not the context.
    return [services = std::move(services)](const std::shared_ptr<WorkspaceCoordinator>& coordinator) {
        return liveMigrationDriver(coordinator, services);
    };
}

} // namespace sorvan
