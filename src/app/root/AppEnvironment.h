#pragma once

#include "foundation/Clock.h"
#include "foundation/MainExecutor.h"
#include "platform/WindowSystem.h"
#include "repository/WorkspaceRepositoryStorage.h"

#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace sorvan::platform {
class ApplicationIcons;
class GlobalKeyMonitor;
class GlobalMouseMonitor;
class NotificationCenter;
class PreferredLanguages;
class ScreenCapture;
class ScreenMapping;
class StatusBar;
class UserDefaults;
class UserDirectories;
} // namespace sorvan::platform

namespace sorvan::sim {
class SimDesktop;
}

namespace sorvan::views {
class WindowCompositing;
}

namespace sorvan {

class LanguageController;
class WorkspaceSessionRegistering;
class WorkspaceWindowAccess;

// Everything the program hands the application delegate: the executors and the clock, the
// window system's facilities and the application's own seams. What is marked optional may be
// null; everything else is required.
struct AppEnvironment {
    // The Qt thread's executor in the program; the test's loop in tests.
    MainExecutor mainExecutor;
    // The executor the actors' strands serialise on: a background thread in the program.
    Executor actorsExecutor;
    std::shared_ptr<Clock> clock;

    platform::WindowSystem system;
    std::shared_ptr<platform::ScreenCapture> screenCapture;
    std::shared_ptr<platform::StatusBar> statusBar;
    std::shared_ptr<const platform::ScreenMapping> screenMapping;
    std::shared_ptr<platform::GlobalMouseMonitor> globalMouseMonitor;  // optional
    std::shared_ptr<platform::GlobalKeyMonitor> globalKeyMonitor;      // optional: Escape stops an apply
    // The shared workspace's centre and the default centre; they may be the same.
    std::shared_ptr<platform::NotificationCenter> workspaceNotifications;
    std::shared_ptr<platform::NotificationCenter> defaultNotifications;
    // The standard user defaults; their writes post on the default centre.
    std::shared_ptr<platform::UserDefaults> userDefaults;
    std::shared_ptr<platform::UserDirectories> userDirectories;
    std::shared_ptr<platform::PreferredLanguages> preferredLanguages;
    // Optional: whether Sorvan's translucent windows (the drawer, the apply's progress panes)
    // are blended with what lies below them; without it they are.
    std::shared_ptr<const views::WindowCompositing> windowCompositing;
    // Optional: the applications' icons the cards draw (sim::SimApplicationIcons).
    std::shared_ptr<const platform::ApplicationIcons> applicationIcons;
    // Made by the program before any text is shown, over the shared Localization.
    std::shared_ptr<LanguageController> languageController;

    // Optional: the simulated desktop the system serves; the delegate then posts its
    // workspace and screen notifications on the two centres.
    std::shared_ptr<sim::SimDesktop> simulatedDesktop;
    // Optional: a widget of the program whose mouse events the global monitor reports
    // already (the desktop viewer).
    QPointer<QWidget> reportedGlobally;
    // The program's own process as the window system knows it: never catalogued, never
    // observed.
    std::int32_t ownProcessIdentifier = 0;
    // The process's launch arguments, the program's name first.
    QStringList arguments;
    // Optional: makes the live Scene sessions over the program's window-control actor;
    // without it "--workspace-demo" opens nothing.
    std::function<std::shared_ptr<WorkspaceSessionRegistering>(const std::shared_ptr<WorkspaceWindowAccess>&)>
        makeSessions;
    // The application's short version as its bundle states it; none: no such entry.
    std::optional<QVariant> shortVersion;

    // Ends the application once a quit may proceed.
    std::function<void()> terminateApplication;
    // Optional: whether the application is the active one, and making it the active one.
    std::function<bool()> isApplicationActive;
    std::function<void()> activateApplication;
    // Optional: runs on the repository's actor before each save of the Scene catalog, and throws
    // WorkspaceFileError to refuse it (the program's hold on its home).
    std::function<void()> catalogSaveGuard;
    // Optional: makes the Scene catalog's storage; without it, the catalog file in the
    // workspace directory (JSONWorkspaceRepositoryStorage).
    WorkspaceRepositoryStorageMaker catalogStorage;
};

} // namespace sorvan
