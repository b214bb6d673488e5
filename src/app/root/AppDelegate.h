#pragma once

#include "app/root/AppEnvironment.h"
#include "foundation/Observable.h"

#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QMessageBox;

namespace sorvan::sim {
class SimWorkspaceNotifications;
}

namespace sorvan {

class AppServices;
class SettingsScene;
class WorkspaceEditorWindow;
class SettingsWindowPresenter;
class StatusItemController;
class WorkspaceSavesUnderWay;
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
    // anything closes, while an editor's save is under way (the catalog's disk holding it,
    // its editor open or closed), one question names their Scenes: "等待磁盘", the default,
    // lets the saves end and then goes on with the quit by itself (a save that failed brings
    // its editor back, which then asks as below); "退出并丢失更改" goes on at once, the log
    // naming each change lost. Saves that end while the question asks close it, and the quit
    // goes on. Then each open editor holding an unsaved edit asks whether to discard it, over
    // the desktop as it is: "继续编辑" cancels the quit, and a later Quit asks again; "放弃更改"
    // goes on to the next. Then applicationShouldTerminate, and the application ends once the
    // quit may proceed. A request while a question asks brings it forward; one while the quit
    // waits for the disk asks again.
    void terminate();
    // A signal's quit, which no question holds: the unsaved edits of the open editors are
    // thrown away and the saves under way given up, the log naming each Scene, and a question
    // Quit asked is left unanswered. The caller goes on to applicationShouldTerminate.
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
    // Asks about the saves under way, then the next of the editors (Quit's round `round`), or
    // goes on to terminate when nothing is left to ask.
    void askNextEditorToQuit(unsigned round);
    // The coordinator's saves under way; none before launch.
    std::shared_ptr<WorkspaceSavesUnderWay> savesUnderWay() const;
    // Asks whether to wait for the saves under way (Quit's round `round`).
    void askAboutSaves(unsigned round, const std::shared_ptr<WorkspaceSavesUnderWay>& saves);
    // Logs each save under way as a change lost, for a quit of `reason`.
    void logSavesLost(const QString& reason) const;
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
    // The question about the saves under way while it asks, the watch that goes on with the
    // quit once they end, and the round whose person chose to lose them.
    QPointer<QMessageBox> savesQuestion_;
    ObservationToken savesWatch_;
    std::optional<unsigned> savesGivenUpInRound_;
};

} // namespace sorvan
