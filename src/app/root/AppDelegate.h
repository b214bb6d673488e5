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
class WorkspaceEditorWindow;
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

    // The application's own request to quit (the drawer's "退出", the program's). Before
    // anything closes, each open editor holding an unsaved edit asks whether to discard it,
    // over the desktop as it is: "继续编辑" cancels the quit, and a later Quit asks again;
    // "放弃更改" goes on to the next. Then applicationShouldTerminate, and the application ends
    // once the quit may proceed. A request while an editor asks brings the question forward.
    void terminate();
    // A signal's quit, which no question holds: the unsaved edits of the open editors are
    // thrown away, the log naming each Scene, and a question Quit asked is left unanswered.
    // The caller goes on to applicationShouldTerminate.
    void discardEditsForQuit(const QString& reason);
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
    // The open editors holding an unsaved edit, the Scene not saved yet first.
    std::vector<std::shared_ptr<WorkspaceEditorWindow>> editorsHoldingEdits() const;
    // Asks the next of them (Quit's round `round`), or goes on to terminate when none is left.
    void askNextEditorToQuit(unsigned round);
    void terminateWhenAllowed();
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
    // The editor whose question Quit waits for, and the round of questions it belongs to: a
    // signal's quit starts a new round, so an answer to an older one does nothing.
    std::weak_ptr<WorkspaceEditorWindow> askingEditor_;
    unsigned quitRound_ = 0;
};

} // namespace sorvan
