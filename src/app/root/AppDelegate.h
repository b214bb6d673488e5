#pragma once

#include "app/root/AppEnvironment.h"

#include <functional>
#include <memory>
#include <vector>

namespace sorvan::sim {
class SimWorkspaceNotifications;
}

namespace sorvan {

class AppServices;
class SettingsScene;
class SettingsWindowPresenter;
class StatusItemController;
class WorkspaceSessionControlling;

// The application's answer to a request to terminate.
enum class TerminateReply { terminateNow, terminateLater };

// The program's entry object, the application's delegate: when launching has finished it
// builds the composition root, installs the status item with the drawer and the settings
// window, and opens the diagnostic live Scene session when started with "--workspace-demo".
// It decides whether a quit may proceed at once (a session holding windows is closed first
// and answers), and shows the drawer when the application is reopened. It tears nothing
// down: what launch built lives until the process ends. Main actor only; owned by
// shared_ptr.
class AppDelegate final : public std::enable_shared_from_this<AppDelegate> {
public:
    static inline const QString workspaceDemoArgument = QStringLiteral("--workspace-demo");

    static std::shared_ptr<AppDelegate> create(AppEnvironment environment);
    ~AppDelegate();
    AppDelegate(const AppDelegate&) = delete;
    AppDelegate& operator=(const AppDelegate&) = delete;

    // The platform's notice that launching has finished: runs launch().
    void applicationDidFinishLaunching();
    void launch();

    // Whether the application may terminate now. terminateLater: `reply` is called later on
    // the main actor with true (quit) or false (keep running). A request made while an
    // earlier one waits starts nothing new and gets the earlier one's answer.
    TerminateReply applicationShouldTerminate(std::function<void(bool quit)> reply);
    // Shows the drawer; always true.
    bool applicationShouldHandleReopen(bool hasVisibleWindows);

    // The application's own request to quit (the drawer's "退出", the program's): asks
    // applicationShouldTerminate and ends the application once the quit may proceed.
    void terminate();
    // Activates the application and brings the settings window forward.
    void openSettings();

    const AppEnvironment& environment() const { return environment_; }
    const std::unique_ptr<AppServices>& services() const { return services_; }
    const std::shared_ptr<StatusItemController>& statusItemController() const { return statusItemController_; }
    const std::shared_ptr<WorkspaceSessionControlling>& diagnosticWorkspaceController() const
    {
        return diagnosticWorkspaceController_;
    }
    const std::shared_ptr<SettingsWindowPresenter>& settingsPresenter() const { return settingsPresenter_; }
    SettingsScene* settingsScene() const { return settingsScene_.get(); }
    bool isTerminationPending() const { return isTerminationPending_; }

private:
    explicit AppDelegate(AppEnvironment environment);
    void openDiagnosticSession();
    void finishTermination(bool quit);
    void terminateApplication();
    static Task<void> closeSessionAndReply(std::shared_ptr<AppDelegate> self,
                                           std::shared_ptr<WorkspaceSessionControlling> session);
    // The session's closeSession; false when it fails.
    static Task<bool> closeSession(std::shared_ptr<WorkspaceSessionControlling> session);

    AppEnvironment environment_;
    std::unique_ptr<AppServices> services_;
    std::shared_ptr<StatusItemController> statusItemController_;
    std::shared_ptr<WorkspaceSessionControlling> diagnosticWorkspaceController_;
    std::unique_ptr<sim::SimWorkspaceNotifications> simulatedNotifications_;
    std::shared_ptr<SettingsWindowPresenter> settingsPresenter_;
    std::unique_ptr<SettingsScene> settingsScene_;
    bool isTerminationPending_ = false;
    std::vector<std::function<void(bool)>> pendingReplies_;
    bool hasTerminated_ = false;
};

} // namespace sorvan
