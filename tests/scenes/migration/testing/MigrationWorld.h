#pragma once

#include "foundation/Gate.h"
#include "scenes/migration/WorkspaceMigrationDriver.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace sorvan::test {

// A tiny world behind a fake migration driver: a few windows with their bounds and places,
// what the user sees, where the target resolves to, and a log of every driver call. Tests
// change the world between and during steps; nothing in it takes time.
class MigrationWorld : public std::enable_shared_from_this<MigrationWorld> {
public:
    struct Window {
        WorkspaceWindow window;
        WorkspaceLocationEvidence position;
    };

    static std::shared_ptr<MigrationWorld> make() { return std::shared_ptr<MigrationWorld>(new MigrationWorld); }

    // A standard window of its own application "com.example.app<token>", known not minimised
    // and not hidden, with a window-server number.
    static WorkspaceWindow standardWindow(std::int32_t token);
    // Such a window in the world, at `position`.
    WorkspaceWindowID addWindow(std::int32_t token, WorkspaceLocationEvidence position, WorkspaceRect bounds = {});
    Window& window(const WorkspaceWindowID& id) { return windows_.at(id.windowID); }

    // Calls every registered observation callback with `result`.
    void deliver(const WorkspaceMigrationViewpointResult& result) const;

    // The driver record over this world. Its closures hold the world.
    WorkspaceMigrationDriver driver();

    // What the driver answers. The hooks below run as copies, so one may clear itself.
    WorkspaceMigrationViewpoint viewpoint;
    std::exception_ptr captureError;
    std::optional<Gate> captureGate; // while set and closed, captures wait on it
    WorkspaceSceneTarget resolvedTarget;
    // Every place asked of resolveTarget, in order.
    std::vector<WorkspaceLocationEvidence> resolveRequests;
    std::exception_ptr resolveError;
    std::exception_ptr acquireError;
    // Runs inside acquire, after the Scene is marked busy.
    std::function<void()> acquireHook;
    std::map<QUuid, WorkspaceWindowID> selections;
    // Where a move puts the window: the resolved target's place unless set.
    std::optional<WorkspaceLocationEvidence> moveLandsAt;
    // What move throws instead of moving.
    std::exception_ptr moveError;
    // Runs inside move, before the window lands.
    std::function<void()> duringMove;
    // The smallest size each window (by token) takes; setFrame gives it at least that.
    std::map<std::int32_t, WorkspaceSize> minimumSizes;
    // Every frame asked of setFrame, in order.
    std::vector<WorkspaceRect> requestedFrames;
    // Runs inside setFrame between its checkpoint before the position and the one before the size.
    std::function<void()> duringSetFrame;

    // What the driver was asked, in order: "acquire", "release" (or "release arranged"), "observe", "stop", "capture",
    // "resolve", "prepare", "inspect <token>", "move <token>", "setFrame <token>".
    QStringList calls;
    int count(const QString& call) const { return static_cast<int>(calls.count(call)); }

private:
    MigrationWorld() = default;

    static Task<WorkspaceMigrationViewpoint> capture(std::shared_ptr<MigrationWorld> self);
    static Task<WorkspaceSceneTarget> resolve(std::shared_ptr<MigrationWorld> self, WorkspaceLocationEvidence place);
    static Task<std::map<QUuid, WorkspaceWindowID>> prepare(std::shared_ptr<MigrationWorld> self,
                                                            WorkspaceCheckpoint checkpoint);
    static Task<WorkspaceMigrationWindowObservation> inspect(std::shared_ptr<MigrationWorld> self, WorkspaceWindowID id);
    static Task<WorkspaceRect> setFrame(std::shared_ptr<MigrationWorld> self, WorkspaceWindowID id,
                                        WorkspaceRect frame, WorkspaceCheckpoint checkpoint);
    static Task<void> move(std::shared_ptr<MigrationWorld> self, WorkspaceMigrationWindowObservation observation);
    static Task<void> nothing();

    std::map<std::int32_t, Window> windows_;
    std::vector<std::shared_ptr<std::function<void(const WorkspaceMigrationViewpointResult&)>>> observers_;
};

} // namespace sorvan::test
