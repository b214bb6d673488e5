/*
 * Backs a WorkspaceMigrationDriver with plain in-memory state, so tests can script what a
 * migration meets. The driver's closures log to `calls` first, except the two preflights, and then
 * let the gate, errors and hooks set by the test decide what follows. Moves and frames are written
 * into `windows_`, where later inspections read them back. The coroutines are static and take the
 * world as a shared_ptr parameter, so a suspended one keeps the world alive.
 */
#include "MigrationWorld.h"

#include "model/WorkspaceLifecycleError.h"

#include <QTimeZone>

#include <algorithm>
#include <utility>

namespace sorvan::test {

// Token 7 gives the name "App7", the identifier "com.example.app7", the numbers 1007 and 7 in the
// id, and 507 as the last argument. The date is fixed, so the same token gives the same id on each
// call.
WorkspaceWindow MigrationWorld::standardWindow(std::int32_t token)
{
    const QString name = QStringLiteral("App%1").arg(token);
    const WorkspaceWindowID id{WorkspaceApplication{QStringLiteral("com.example.") + name.toLower(), name},
                               1000 + token, token, QDateTime(QDate(2026, 1, 1), QTime(9, 0), QTimeZone::utc())};
    return WorkspaceWindow::standard(id, name, {}, static_cast<std::uint32_t>(500 + token));
}

WorkspaceWindowID MigrationWorld::addWindow(std::int32_t token, WorkspaceLocationEvidence position, WorkspaceRect bounds)
{
    WorkspaceWindow window = standardWindow(token);
    window.bounds = bounds;
    // Copied out before the window is moved from on the next line.
    const WorkspaceWindowID id = window.id;
    // Adding a token a second time replaces the earlier window and its place.
    windows_.insert_or_assign(token, Window{std::move(window), std::move(position)});
    return id;
}

void MigrationWorld::deliver(const WorkspaceMigrationViewpointResult& result) const
{
    // Iterates over a copy, because a callback may call its stop function, which erases from
    // `observers_`. The copied pointers also keep a callback alive while it runs; one stopped
    // halfway through still gets this result.
    const auto observers = observers_;
    for (const auto& observer : observers)
        (*observer)(result);
}

WorkspaceMigrationDriver MigrationWorld::driver()
{
    // Throws std::bad_weak_ptr unless a shared_ptr already owns the world, as with make().
    const std::shared_ptr<MigrationWorld> self = shared_from_this();
    WorkspaceMigrationDriver driver;
    driver.acquire = [self](const QUuid&) {
        self->calls.append(QStringLiteral("acquire"));
        if (self->acquireError)
            std::rethrow_exception(self->acquireError);
        if (const std::function<void()> hook = self->acquireHook)
            hook();
    };
    driver.release = [self](const QUuid&, bool arranged) {
        self->calls.append(arranged ? QStringLiteral("release arranged") : QStringLiteral("release"));
    };
    driver.observeViewpoint = [self](std::function<void(const WorkspaceMigrationViewpointResult&)> callback) {
        self->calls.append(QStringLiteral("observe"));
        // std::function has no equality between two functions, so the shared pointer serves as the
        // identity of this registration.
        auto observer = std::make_shared<std::function<void(const WorkspaceMigrationViewpointResult&)>>(std::move(callback));
        self->observers_.push_back(observer);
        return std::function<void()>([self, observer] {
            self->calls.append(QStringLiteral("stop"));
            // Compares pointers, so only this registration goes. A second stop logs again and
            // erases nothing.
            std::erase(self->observers_, observer);
        });
    };
    // Neither preflight refuses anything or appears in `calls`.
    driver.preflightFrame = [](WorkspaceMigrationWindowObservation, WorkspaceRect) { return nothing(); };
    driver.captureViewpoint = [self] { return capture(self); };
    driver.resolveTarget = [self](WorkspaceLocationEvidence place) { return resolve(self, std::move(place)); };
    driver.prepareMembers = [self](WorkspaceDefinition, WorkspaceCheckpoint checkpoint) {
        return prepare(self, std::move(checkpoint));
    };
    driver.inspect = [self](WorkspaceWindowID id) { return inspect(self, std::move(id)); };
    driver.preflight = [](WorkspaceMigrationWindowObservation, WorkspaceSceneTarget) { return nothing(); };
    driver.move = [self](WorkspaceMigrationWindowObservation observation, WorkspaceSceneTarget) {
        return move(self, std::move(observation));
    };
    driver.setFrame = [self](WorkspaceWindowID id, WorkspaceRect frame, WorkspaceCheckpoint checkpoint) {
        return setFrame(self, std::move(id), frame, std::move(checkpoint));
    };
    return driver;
}

Task<WorkspaceMigrationViewpoint> MigrationWorld::capture(std::shared_ptr<MigrationWorld> self)
{
    self->calls.append(QStringLiteral("capture"));
    // The error and the viewpoint are read only after the wait, so a test can change both while a
    // capture is held at the gate.
    if (self->captureGate)
        co_await self->captureGate->wait();
    if (self->captureError)
        std::rethrow_exception(self->captureError);
    co_return self->viewpoint;
}

Task<WorkspaceSceneTarget> MigrationWorld::resolve(std::shared_ptr<MigrationWorld> self, WorkspaceLocationEvidence place)
{
    self->calls.append(QStringLiteral("resolve"));
    // Recorded before the error check, so failed requests are listed too.
    self->resolveRequests.push_back(std::move(place));
    if (self->resolveError)
        std::rethrow_exception(self->resolveError);
    co_return self->resolvedTarget;
}

Task<std::map<QUuid, WorkspaceWindowID>> MigrationWorld::prepare(std::shared_ptr<MigrationWorld> self,
                                                                 WorkspaceCheckpoint checkpoint)
{
    self->calls.append(QStringLiteral("prepare"));
    co_await checkpoint();
    co_return self->selections;
}

Task<WorkspaceMigrationWindowObservation> MigrationWorld::inspect(std::shared_ptr<MigrationWorld> self,
                                                                  WorkspaceWindowID id)
{
    self->calls.append(QStringLiteral("inspect %1").arg(id.windowID));
    const auto found = self->windows_.find(id.windowID);
    if (found == self->windows_.end())
        throw WorkspaceLifecycleError::unavailable(QStringLiteral("no such window"));
    co_return WorkspaceMigrationWindowObservation{found->second.window, found->second.position};
}

Task<WorkspaceRect> MigrationWorld::setFrame(std::shared_ptr<MigrationWorld> self, WorkspaceWindowID id,
                                             WorkspaceRect frame, WorkspaceCheckpoint checkpoint)
{
    self->calls.append(QStringLiteral("setFrame %1").arg(id.windowID));
    // If either checkpoint throws, no frame is recorded and the bounds stay as they were. The hook
    // between them lets a test change what the second one finds.
    co_await checkpoint();
    if (const std::function<void()> hook = self->duringSetFrame)
        hook();
    co_await checkpoint();
    // Keeps the frame as asked, before the minimum is applied.
    self->requestedFrames.push_back(frame);
    Window& window = self->windows_.at(id.windowID);
    const auto minimum = self->minimumSizes.find(id.windowID);
    if (minimum != self->minimumSizes.end()) {
        // With a minimum of 400 by 300, a request for 200 by 500 becomes 400 by 500. The origin is
        // left alone.
        frame.size.width = std::max(frame.size.width, minimum->second.width);
        frame.size.height = std::max(frame.size.height, minimum->second.height);
    }
    window.window.bounds = frame;
    co_return frame;
}

Task<void> MigrationWorld::move(std::shared_ptr<MigrationWorld> self, WorkspaceMigrationWindowObservation observation)
{
    self->calls.append(QStringLiteral("move %1").arg(observation.window.id.windowID));
    if (const std::function<void()> hook = self->duringMove)
        hook();
    // Checked after the hook, so the hook can still make this move fail; the window then keeps its
    // place.
    if (self->moveError)
        std::rethrow_exception(self->moveError);
    self->windows_.at(observation.window.id.windowID).position =
        self->moveLandsAt ? *self->moveLandsAt : self->resolvedTarget.position;
    co_return;
}

Task<void> MigrationWorld::nothing()
{
    // Makes this function a coroutine; without it there would be no Task to return.
    co_return;
}

} // namespace sorvan::test
