#pragma once

#include "foundation/Clock.h"
#include "foundation/MainExecutor.h"
#include "foundation/SorvanIdentity.h"
#include "foundation/Task.h"
#include "session/pipeline/WorkspaceLiveMoveQueue.h"
#include "session/views/WorkspaceApplicationPicking.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace sorvan::platform {
class Accessibility;
class ApplicationIcons;
class GlobalKeyMonitor;
class GlobalMouseMonitor;
class MouseState;
class NotificationCenter;
class OwnPanelWindows;
class ScreenCapture;
class ScreenList;
class ScreenMapping;
class SystemWorkspace;
class WindowList;
} // namespace sorvan::platform

namespace sorvan {

class WorkspaceRunLoopMode;
class WorkspaceWindowAccess;

// What every live Scene session of the program shares. What is marked optional may be null.
struct WorkspaceSessionServices {
    MainExecutor main;
    // Where the live moves' worker runs: the actors' executor.
    Executor actors;
    std::shared_ptr<Clock> clock;
    std::shared_ptr<const platform::ScreenList> screens;
    std::shared_ptr<const platform::ScreenMapping> screenMapping;
    std::shared_ptr<platform::GlobalMouseMonitor> globalMouseMonitor;    // optional
    std::shared_ptr<const platform::ApplicationIcons> applicationIcons;  // optional: no icons
    // The default centre (screen changes) and the shared workspace's (activations).
    std::shared_ptr<platform::NotificationCenter> defaultNotifications;    // optional
    std::shared_ptr<platform::NotificationCenter> workspaceNotifications;  // optional
    // The pointer in screen points (origin bottom left); the mouse state's, else the Qt
    // cursor through the mapping, when absent.
    std::function<WorkspacePoint()> pointerLocation;
    // The buttons held and the pointer, wherever it is; none: no window is dragged in.
    std::shared_ptr<const platform::MouseState> mouseState = nullptr;  // optional
    // The batch move of live moves; the window-control actor's when absent.
    WorkspaceLiveMoveQueue::BatchMove batchMove;
    // Shared by the surfaces and the drag traces; made by the registry when absent.
    std::shared_ptr<WorkspaceRunLoopMode> runLoopMode;
    // Launches applications; none: nothing launches.
    std::shared_ptr<platform::SystemWorkspace> workspace;  // optional
    // The permission to control other applications, asked before the picker opens; none:
    // taken as given (the window reads then fail on their own).
    std::shared_ptr<platform::Accessibility> accessibility;  // optional
    // Makes the application picker; none: no picker opens.
    WorkspaceApplicationPickerFactory makePicker;
    // Where the session's panels are windows of the managed desktop; optional: without it
    // they are windows of their own, placed through the screen mapping.
    std::shared_ptr<platform::OwnPanelWindows> ownPanels;
    // The pictures of a whole-Scene drag and the window server's list they are matched in;
    // optional: without both, a Scene holding windows cannot be dragged as a whole (refused as
    // without the permission to record the screen).
    std::shared_ptr<platform::ScreenCapture> screenCapture;
    std::shared_ptr<platform::WindowList> windowList;
    // The program's own application, named in errors that concern no window.
    QString bundleIdentifier = sorvanBundleIdentifier;
    // The program's own process; 0: none, so it is never the frontmost application.
    std::int32_t ownProcessIdentifier = 0;
    // Counts the window server's changes (windows, applications, the frontmost one); from any
    // thread. While it stands still, the tick reads neither the focus nor the member windows
    // again. Optional: without it they are read at their spacing whatever happened.
    std::function<std::uint64_t()> windowServerChanges = nullptr;
    // The keys pressed in other applications' windows; optional: without it, Escape ends a
    // drag-in only from the panel.
    std::shared_ptr<platform::GlobalKeyMonitor> globalKeyMonitor = nullptr;
};

// The pointer in screen points (origin bottom left): the services' own reader, else the mouse
// state's, else the Qt cursor through the mapping.
WorkspacePoint currentPointerLocation(const WorkspaceSessionServices& services);
// The window server's change count; none without a counter.
std::optional<std::uint64_t> windowServerChangeCount(const WorkspaceSessionServices& services);

} // namespace sorvan
