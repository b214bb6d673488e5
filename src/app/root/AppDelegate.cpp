/*
 * Builds the program's object graph at launch and carries a quit through its questions to the end.
 * Launch makes the services first, then the settings window and the status item with its drawer,
 * because each later part takes pointers from the earlier ones. A Quit from the menu goes through
 * the saves under way, then the editors holding edits, then the close of the live session, and
 * only then ends the application. The questions are answered by callbacks that hold the delegate
 * weakly and carry a round number, so an answer from an older round changes nothing. Public entry
 * points that start or decide a quit must run on the main executor.
 */
#include "app/root/AppDelegate.h"

#include "app/drawer/DrawerGlassView.h"
#include "app/root/AppServices.h"
#include "app/root/DrawerAlertPresenter.h"
#include "app/root/FinderPreviewFactory.h"
#include "app/drawer/MenuBarDrawerPanel.h"
#include "app/root/OverviewConsoleOperations.h"
#include "app/root/OverviewStoreBridge.h"
#include "app/root/OverviewStoreCardOperations.h"
#include "app/root/QuitSavesQuestion.h"
#include "app/root/WorkspaceSessionControlling.h"
#include "app/settings/SettingsScene.h"
#include "app/settings/SettingsView.h"
#include "app/settings/SettingsWindowPresenter.h"
#include "app/status/StatusItemController.h"
#include "foundation/Log.h"
#include "foundation/LogCategories.h"
#include "foundation/QuitBounds.h"
#include "foundation/TaskHandle.h"
#include "localisation/L10n.h"
#include "localisation/Localization.h"
#include "overview/OverviewStore.h"
#include "overview/views/DrawerApplicationCommands.h"
#include "overview/views/OverviewCardViewFactory.h"
#include "overview/views/PanelChrome.h"
#include "overview/views/WindowConsoleView.h"
#include "platform/ScreenMapping.h"
#include "platform/sim/SimWorkspaceNotifications.h"
#include "scenes/coordinator/WorkspaceCoordinator.h"
#include "system/finder/views/FinderLocationIconProvider.h"
#include "system/windows/SystemAccessibilityPermissionAuthorizer.h"
#include "views/WindowLevel.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>

#include <asio/experimental/awaitable_operators.hpp>
#include <asio/post.hpp>

#include <chrono>
#include <stdexcept>
#include <variant>

namespace sorvan {

namespace {

using namespace std::chrono_literals;

// The Scene an editor holds, for the log: its identifier, or "new" for one never saved.
QString sceneLogText(const std::shared_ptr<WorkspaceEditorWindow>& editor)
{
    // The editor may be gone by the time its question is answered, since the callback holds it
    // weakly; a null one then logs "unknown", which stays distinct from "new".
    const std::shared_ptr<WorkspaceSceneEditing> model = editor ? editor->model() : nullptr;
    if (!model)
        return QStringLiteral("unknown");
    const std::optional<WorkspaceDefinition> saved = model->savedDefinition();
    return saved ? saved->workspaceID.toString(QUuid::WithoutBraces).toUpper() : QStringLiteral("new");
}

// The Scene a save writes, for the log, as sceneLogText names it.
QString saveLogText(const WorkspaceSaveUnderWay& save)
{
    return save.workspaceID.isNull() ? QStringLiteral("new") : save.workspaceID.toString(QUuid::WithoutBraces).toUpper();
}

// Its name as the editor shows it: the person's words, private in the log.
QString sceneName(const std::shared_ptr<WorkspaceEditorWindow>& editor)
{
    const std::shared_ptr<WorkspaceSceneEditing> model = editor ? editor->model() : nullptr;
    return model ? model->name() : QString();
}

// How long a quit waits for the live Scene to close, and past that for the cancelled close to
// end: two of the quit's bounds, which QuitBounds.h holds and adds up.
constexpr std::chrono::seconds quitBound = quitBounds::liveSceneClose;
constexpr std::chrono::seconds cancelledCloseGrace = quitBounds::cancelledCloseEnd;

// The drawer's more menu, reaching the delegate without keeping it.
class AppCommands final : public DrawerApplicationCommands {
public:
    // The delegate owns the status item controller, which is handed the content factory holding
    // these commands. A strong pointer here could close that ring and keep all of them alive, so
    // each command locks the delegate for the one call and does nothing when it is gone.
    explicit AppCommands(std::weak_ptr<AppDelegate> delegate) : delegate_(std::move(delegate)) {}

    void openSettings() override
    {
        if (const auto delegate = delegate_.lock())
            delegate->openSettings();
    }
    void quit() override
    {
        if (const auto delegate = delegate_.lock())
            delegate->terminate();
    }

private:
    std::weak_ptr<AppDelegate> delegate_;
};

// The visible area, in Qt's global coordinates, of the display drawn under a global point.
std::function<std::optional<QRect>(QPoint)> displayAreas(std::shared_ptr<platform::ScreenList> screens,
                                                          std::shared_ptr<const platform::ScreenMapping> mapping)
{
    // An empty function, not one that answers nothing, tells the receiver that no display can be
    // looked up; it has to be tested before it is called.
    if (!screens || !mapping)
        return nullptr;
    return [screens = std::move(screens), mapping = std::move(mapping)](QPoint point) -> std::optional<QRect> {
        // Two opposite corners are mapped one by one and normalized, so the rectangle comes out
        // right whichever way the mapping turns the vertical axis. toAlignedRect then rounds
        // outwards: edges at 10.4 and 20.2 cover the whole pixels from 10 up to 21.
        const auto drawn = [&](const WorkspaceRect& area) {
            return QRectF(mapping->toQt({area.minX(), area.maxY()}), mapping->toQt({area.maxX(), area.minY()}))
                .normalized()
                .toAlignedRect();
        };
        // The point is tested against the full frame but the visible part is returned, so a point
        // over a reserved strip still finds its display. The first screen that contains the point
        // wins; a point on none gives nullopt. The screens are read at each call, so the answer
        // follows the list as it stands then.
        for (const platform::Screen& screen : screens->screens()) {
            if (drawn(screen.frame).contains(point))
                return drawn(screen.visibleFrame);
        }
        return std::nullopt;
    };
}

} // namespace

std::shared_ptr<AppDelegate> AppDelegate::create(AppEnvironment environment)
{
    // Checked here once, so that launch can dereference these without testing them. Members left
    // out of the list, such as simulatedDesktop, are optional as far as this check goes.
    if (!environment.clock || !environment.statusBar || !environment.screenMapping || !environment.screenCapture ||
        !environment.workspaceNotifications || !environment.defaultNotifications || !environment.userDefaults ||
        !environment.userDirectories || !environment.preferredLanguages || !environment.languageController ||
        !environment.terminateApplication)
        throw std::invalid_argument("AppDelegate needs every required seam of its environment");
    environment.mainExecutor.requireCurrent("AppDelegate");
    // The constructor is private, so make_shared cannot reach it. The object must be owned by a
    // shared_ptr before launch runs, because weak_from_this gives an empty pointer until then;
    // that is also why launch is not part of the constructor.
    return std::shared_ptr<AppDelegate>(new AppDelegate(std::move(environment)));
}

AppDelegate::AppDelegate(AppEnvironment environment) : environment_(std::move(environment)) {}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applicationDidFinishLaunching()
{
    launch();
}

void AppDelegate::launch()
{
    environment_.mainExecutor.requireCurrent("AppDelegate::launch");
    // services_ doubles as the mark that launch has run. It is set early in launch, so a launch
    // that throws after that point cannot be tried again on the same delegate.
    if (services_)
        throw std::logic_error("AppDelegate::launch runs once");
    // A menu-bar utility: closing the settings window must not end the program.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::setQuitOnLastWindowClosed(false);
    if (environment_.simulatedDesktop) {
        simulatedNotifications_ = std::make_unique<sim::SimWorkspaceNotifications>(
            environment_.simulatedDesktop, environment_.workspaceNotifications, environment_.defaultNotifications);
    }

    // Comes before the windows and the status item, which take the store, the preview scheduler
    // and the alert presenter from it.
    services_ = std::make_unique<AppServices>(environment_, AppServices::makeWorkspaceDirectoryURL(*environment_.userDirectories));

    settingsPresenter_ = SettingsWindowPresenter::create(SettingsWindowPresenterServices{
        environment_.mainExecutor.executor(), environment_.defaultNotifications, environment_.isApplicationActive,
        environment_.activateApplication, environment_.screenMapping, environment_.system.screens,
        // Settings opens from the drawer, which stays open beside it.
        [weak = weak_from_this()]() -> std::optional<WorkspaceRect> {
            // The status item is built further down, after this presenter, so the controller is
            // looked up at call time; until it exists there is no drawer frame to report.
            const auto self = weak.lock();
            if (!self || !self->statusItemController_)
                return std::nullopt;
            const MenuBarDrawerPanelController& drawer = self->statusItemController_->drawerPanelController();
            return drawer.drawerShouldBeVisible() ? drawer.openFrame() : std::nullopt;
        }});
    const platform::WindowSystem& system = environment_.system;
    // The raw `this` is held by a scene the delegate itself owns. The presenter is captured weakly
    // by both callbacks, and a window shown after it is gone is simply not placed.
    settingsScene_ = std::make_unique<SettingsScene>(
        environment_.mainExecutor.executor(),
        [this, presenter = std::weak_ptr<SettingsWindowPresenter>(settingsPresenter_)]() -> std::unique_ptr<QWidget> {
            return std::make_unique<SettingsView>(SettingsViewServices{
                environment_.userDefaults, environment_.languageController,
                std::make_shared<SystemAccessibilityPermissionAuthorizer>(environment_.system.accessibility,
                                                                          environment_.system.workspace),
                environment_.defaultNotifications, presenter, environment_.shortVersion});
        },
        [presenter = std::weak_ptr<SettingsWindowPresenter>(settingsPresenter_)](QWidget& window) {
            if (const auto shown = presenter.lock())
                shown->placeWindow(window);
        });

    const QString versionText = system.processInformation->operatingSystemVersionString();
    const std::shared_ptr<OverviewStore> store = services_->overviewStore();
    const auto operations =
        std::make_shared<OverviewConsoleOperations>(store, services_->previewScheduler(), system.workspace);
    const auto commands = std::make_shared<AppCommands>(weak_from_this());
    const auto cardOperations = std::make_shared<OverviewStoreCardOperations>(store);
    const auto cards = std::make_shared<OverviewCardViewFactory>(
        environment_.mainExecutor,
        OverviewCardServices{system.screens, system.displays, environment_.applicationIcons,
                             WindowLayoutPickerServices{environment_.clock, environment_.mainExecutor.executor(),
                                                        displayAreas(system.screens, environment_.screenMapping)}},
        cardOperations);
    // Read once during launch and copied into the factory below, so each console that factory
    // makes gets the same display options. Without display settings the defaults apply.
    const platform::DisplayPreferences display =
        system.displaySettings ? system.displaySettings->preferences() : platform::DisplayPreferences{};
    // The factory can run after launch has returned, so it captures copies and shared pointers,
    // not references to the locals here.
    const auto makeDrawerContent = [store, operations, commands, cards, cardOperations, display,
                                    defaults = environment_.userDefaults,
                                    major = PanelChrome::systemMajorVersion(versionText),
                                    alerts = std::weak_ptr<DrawerAlertPresenter>(services_->alertPresenter())](
                                       HoveredWindowHandler hovered, AuthorizationHandler authorization) {
        auto console = std::make_unique<WindowConsoleView>(WindowConsoleServices{
            store, operations, commands, cards, cardOperations, defaults, major, std::move(hovered),
            std::move(authorization)});
        console->setDisplayOptions(display.reduceTransparency, display.increasedContrast);
        // The apply's alerts leave the drawer's header and tabs in view.
        if (const auto presenter = alerts.lock()) {
            // The presenter can outlive the console, so the areas are asked through a QPointer
            // that turns null when the widget is destroyed; an empty list is the answer from then
            // on.
            presenter->setAreas([shown = QPointer<WindowConsoleView>(console.get())] {
                return shown ? shown->alertAreas() : std::vector<QRect>{};
            });
        }
        return std::unique_ptr<QWidget>(std::move(console));
    };

    statusItemController_ = StatusItemController::create(StatusItemServices{
        environment_.mainExecutor,
        services_->overviewBridge(),
        environment_.statusBar,
        system.screens,
        system.displays,
        environment_.workspaceNotifications,
        environment_.defaultNotifications,
        environment_.userDefaults,
        DrawerPanelServices{
            .mainExecutor = environment_.mainExecutor.executor(),
            .clock = *environment_.clock,
            .screenMapping = environment_.screenMapping,
            .globalMouseMonitor = environment_.globalMouseMonitor,
            .workspaceNotifications = environment_.workspaceNotifications,
            .defaultNotifications = environment_.defaultNotifications,
            .userDefaults = environment_.userDefaults,
            .displaySettings = system.displaySettings,
            .systemHasGlass = DrawerGlassView::systemHasGlass(versionText),
            .compositing = environment_.windowCompositing,
            .pointerLocation = nullptr,
            // An Escape right after a card's click, before the apply has a way of its own to
            // hear it, stops that apply rather than putting the drawer away.
            .stopOperation =
                [weakStore = std::weak_ptr<OverviewStore>(store)] {
                    // A store that is gone counts as nothing stopped: the result is false.
                    const std::shared_ptr<OverviewStore> held = weakStore.lock();
                    return held && held->stopApplyingWorkspaces();
                },
        },
        makeDrawerContent,
        // The views' provider lives until the process ends, so no preview outlives it.
        makeFinderPreviewFactory(store, services_->previewScheduler(), views::FinderLocationIconProvider::shared()),
        environment_.isApplicationActive,
    });

    // Has to wait until the controller exists, since the parent is its drawer panel. The same
    // holds for the drawer's frame, which is read through a weak pointer each time it is asked
    // for.
    services_->alertPresenter()->setParentWindow(&statusItemController_->drawerPanelController().panel());
    services_->setDrawerFrame([weak = std::weak_ptr<StatusItemController>(statusItemController_)] {
        const auto controller = weak.lock();
        return controller ? controller->drawerPanelController().openFrame() : std::nullopt;
    });

    // Comes last, so the session's window is shown when the services and the status item are in
    // place.
    if (environment_.arguments.contains(workspaceDemoArgument, Qt::CaseSensitive))
        openDiagnosticSession();
}

void AppDelegate::openDiagnosticSession()
{
    const std::shared_ptr<WorkspaceSessionRegistering>& sessions = services_->workspaceSessionControllers();
    if (!sessions)
        return;
    const QString name = L10n::localizedString(QStringLiteral("自定义桌面"), {}, Localization::shared().resolved());
    WorkspaceLayout layout;
    layout.frame = WorkspaceRect{100, 100, 1080, 700};
    diagnosticWorkspaceController_ =
        sessions->controller(WorkspaceSessionRegistering::demoWorkspaceID(), name, layout);
    // Where no controller came back, the member stays null and a later quit finds no session to
    // close, so it may proceed at once.
    if (diagnosticWorkspaceController_)
        diagnosticWorkspaceController_->show();
}

TerminateReply AppDelegate::applicationShouldTerminate(std::function<void(bool quit)> reply)
{
    environment_.mainExecutor.requireCurrent("AppDelegate::applicationShouldTerminate");
    if (isTerminationPending_) {
        // The session is being closed already; a second close would race the first.
        pendingReplies_.push_back(std::move(reply));
        return TerminateReply::terminateLater;
    }
    // With terminateNow the reply is dropped without being called: the caller must act on the
    // returned value itself. Only terminateLater leads to a call of the reply.
    if (!diagnosticWorkspaceController_ || !diagnosticWorkspaceController_->hasAttachedWindows())
        return TerminateReply::terminateNow;
    // The flag and the reply are in place before the close is started, so the close finds the
    // reply waiting however soon it ends, and a second request joins it.
    isTerminationPending_ = true;
    pendingReplies_.push_back(std::move(reply));
    // The shared pointers passed along keep the delegate and the session alive until the close has
    // answered, as the coroutine works on both after it suspends.
    spawn(environment_.mainExecutor.executor(), closeSessionAndReply(shared_from_this(), diagnosticWorkspaceController_));
    return TerminateReply::terminateLater;
}

Task<void> AppDelegate::closeSessionAndReply(std::shared_ptr<AppDelegate> self,
                                             std::shared_ptr<WorkspaceSessionControlling> session)
{
    using namespace asio::experimental::awaitable_operators;
    // The close runs as a task of its own, with a handle, so that it can be raced against the
    // clock, then cancelled and waited for a second time. The two waits follow each other, so a
    // close that hangs delays the answer by about quitBound plus cancelledCloseGrace.
    const TaskHandle<bool> closing = spawn(self->environment_.mainExecutor.executor(), closeSession(session));
    // A quit ends within its bound whatever a platform call does: past it, the program quits
    // with the windows that went back so far.
    const auto first = co_await (closing.value() || self->environment_.clock->sleep(quitBound));
    // Stays true when the time runs out. Only a close that finishes first can turn it to false and
    // keep the program running.
    bool quit = true;
    // Index 0 is the close, index 1 the sleep. A close that ends in time with false gives quit =
    // false; one that is still running when the sleep ends leaves quit at true.
    if (first.index() == 0) {
        quit = std::get<0>(first);
    } else {
        logError(lcWorkspaceSession(), "quit: closing the Scene took longer than %1 s; quitting", quitBound.count());
        closing.cancel();
        // The close says what it left undone once the cancel reaches it: a moment for that line.
        try {
            // The result is not read: whether the close ends or the grace runs out, the quit has
            // been decided.
            co_await (closing.value() || self->environment_.clock->sleep(cancelledCloseGrace));
        } catch (...) {
            // The cancelled close ends with its cancellation; what it left undone is in the log.
        }
    }
    self->finishTermination(quit);
}

// An exception from the session becomes false here, so the race in closeSessionAndReply gets a
// plain answer from the close and its callers still get their reply. A false that comes only after
// the cancel is not looked at.
Task<bool> AppDelegate::closeSession(std::shared_ptr<WorkspaceSessionControlling> session)
{
    try {
        co_return co_await session->closeSession();
    } catch (...) {
        // A close that failed may have left windows attached: keep running.
        co_return false;
    }
}

void AppDelegate::finishTermination(bool quit)
{
    // The flag is cleared and the list moved out before any reply runs, since a reply may ask to
    // terminate again. Such a request then starts afresh and adds to the new list, not to the one
    // being walked. Two requests that waited on one close both get the same answer.
    isTerminationPending_ = false;
    std::vector<std::function<void(bool)>> replies = std::exchange(pendingReplies_, {});
    for (const auto& reply : replies) {
        // Calling an empty std::function throws, which would keep the replies after it from being
        // called.
        if (reply)
            reply(quit);
    }
}

// Whether windows are visible makes no difference, so the argument has no name. Before launch
// there is no drawer to show, yet the answer is still true.
bool AppDelegate::applicationShouldHandleReopen(bool)
{
    if (statusItemController_)
        statusItemController_->showDrawer();
    return true;
}

void AppDelegate::terminate()
{
    environment_.mainExecutor.requireCurrent("AppDelegate::terminate");
    if (hasTerminated_)
        return;
    logNotice(lcStatusItem(), "event=quit reason=menu");
    // Held weakly, so an editor destroyed without answering does not block Quit for good: the lock
    // fails and the questions start again.
    if (const std::shared_ptr<WorkspaceEditorWindow> asking = askingEditor_.lock()) {
        asking->bringForward();
        return;
    }
    if (savesQuestion_) {
        views::presentWindow(*savesQuestion_);
        return;
    }
    // A new number for each round retires the callbacks of the one before. While a quit only waits
    // for the disk, no question is open, so another Quit arrives here: round 1 becomes 2, the
    // watch of round 1 no longer acts, and the saves are asked about again.
    askNextEditorToQuit(++quitRound_);
}

std::shared_ptr<WorkspaceSavesUnderWay> AppDelegate::savesUnderWay() const
{
    const std::shared_ptr<WorkspaceCoordinator> coordinator = services_ ? services_->workspaceCoordinator() : nullptr;
    return coordinator ? coordinator->savesUnderWay() : nullptr;
}

void AppDelegate::askAboutSaves(unsigned round, const std::shared_ptr<WorkspaceSavesUnderWay>& saves)
{
    // The names are for the person's question, the identifiers for the log; the names do not go
    // into this log line.
    QStringList names;
    QStringList scenes;
    for (const WorkspaceSaveUnderWay& save : saves->saves()) {
        names.append(save.name);
        scenes.append(saveLogText(save));
    }
    logNotice(lcStatusItem(), "event=quit reason=menu note=asking whether to wait for the saves the disk holds scenes=%1",
              scenes.join(QLatin1Char(',')));
    const std::weak_ptr<AppDelegate> weak = weak_from_this();
    // The saves ending (written or failed) answer for the person: the quit goes on, once their
    // editors are done with the outcome (a failed save's editor back with its edit, which asks).
    const auto main = environment_.mainExecutor.executor();
    // Assigning the token replaces the watch of an earlier round. The observer holds the saves
    // weakly, so being registered with them does not keep them alive, and it acts only when the
    // list is empty, not at each save that ends.
    savesWatch_ = saves->observe([weak, round, main, saves = std::weak_ptr<WorkspaceSavesUnderWay>(saves)] {
        const auto watched = saves.lock();
        if (!watched || !watched->empty())
            return;
        asio::post(main, [weak, round] {
            const auto self = weak.lock();
            const std::shared_ptr<WorkspaceSavesUnderWay> left = self ? self->savesUnderWay() : nullptr;
            // Everything is checked again because time passed since the post: a newer Quit or a
            // signal may have changed the round, the person may have given the saves up, which
            // ends the watch, or a new save may have begun. If two posts were queued, the first
            // ends the watch in askNextEditorToQuit and the second stops here.
            if (!self || round != self->quitRound_ || !self->savesWatch_.isActive() || !left || !left->empty())
                return;
            logNotice(lcStatusItem(), "event=quit reason=menu note=the saves the disk held have ended; the quit goes on");
            // The member is emptied before the box closes, so nothing that runs during the closing
            // finds a question still pending. It is null already when the person chose to wait and
            // the box has gone.
            if (const QPointer<QMessageBox> question = std::exchange(self->savesQuestion_, nullptr))
                question->close();
            self->askNextEditorToQuit(round);
        });
    });
    QWidget* parent =
        statusItemController_ ? &statusItemController_->drawerPanelController().panel() : nullptr;
    savesQuestion_ = askToWaitForSaves(parent, names, [weak, round](bool wait) {
        const auto self = weak.lock();
        if (!self || round != self->quitRound_)
            return;
        self->savesQuestion_ = nullptr;
        // The watch is left running on purpose: it is what takes the quit further when the saves
        // end.
        if (wait) {
            logNotice(lcStatusItem(), "event=quitWaiting reason=a save waits on the catalog's disk note=the quit goes on once it ends");
            return;
        }
        // All of this comes before the next step. Were the round not marked, askNextEditorToQuit
        // would find the same saves and ask again. The mark counts for this round alone: given up
        // in round 3, the saves are asked about anew in round 4.
        self->savesWatch_.reset();
        self->savesGivenUpInRound_ = round;
        self->logSavesLost(QStringLiteral("menu"));
        self->askNextEditorToQuit(round);
    });
}

void AppDelegate::logSavesLost(const QString& reason) const
{
    // Must be called while the saves are still listed; it only writes log lines and neither stops
    // nor removes a save.
    const std::shared_ptr<WorkspaceSavesUnderWay> saves = savesUnderWay();
    if (!saves)
        return;
    for (const WorkspaceSaveUnderWay& save : saves->saves())
        logError(lcStatusItem(),
                 "event=quit reason=%1 note=the change a save waits to write is lost unless the catalog's disk answers "
                 "before the program ends scene=%2 name=%3",
                 reason, saveLogText(save), logPrivate(save.name));
}

std::vector<std::shared_ptr<WorkspaceEditorWindow>> AppDelegate::editorsHoldingEdits() const
{
    std::vector<std::shared_ptr<WorkspaceEditorWindow>> holding;
    const std::shared_ptr<WorkspaceCoordinator> coordinator = services_ ? services_->workspaceCoordinator() : nullptr;
    if (!coordinator)
        return holding;
    // The editor of a Scene being created is reached apart from the coordinator's map of editors,
    // so both are looked at. The result holds shared pointers, which keep the editors alive while
    // the caller goes through them.
    if (const std::shared_ptr<WorkspaceEditorWindow>& created = coordinator->creationEditor();
        created && created->holdsUnsavedEdit())
        holding.push_back(created);
    for (const auto& [id, editor] : coordinator->editors()) {
        if (editor && editor->holdsUnsavedEdit())
            holding.push_back(editor);
    }
    return holding;
}

void AppDelegate::askNextEditorToQuit(unsigned round)
{
    // Checked at each step, not only at the start, so a save that begins while an editor asks is
    // asked about too, unless this round already gave the saves up.
    if (const std::shared_ptr<WorkspaceSavesUnderWay> saves = savesUnderWay();
        saves && !saves->empty() && savesGivenUpInRound_ != round) {
        askAboutSaves(round, saves);
        return;
    }
    savesWatch_.reset();
    // The list is built anew at each step and only its first editor is asked. With edits in A and
    // B, A asks first; once it is discarded the next call finds only B, and after B an empty list,
    // which lets the quit go on.
    const std::vector<std::shared_ptr<WorkspaceEditorWindow>> holding = editorsHoldingEdits();
    if (holding.empty()) {
        askingEditor_.reset();
        terminateWhenAllowed();
        return;
    }
    // A reference into the local list, which ends with this function; the callback below therefore
    // takes its own weak pointer.
    const std::shared_ptr<WorkspaceEditorWindow>& editor = holding.front();
    askingEditor_ = editor;
    logNotice(lcStatusItem(), "event=quit reason=menu note=asking whether to discard the unsaved changes scene=%1 name=%2",
              sceneLogText(editor), logPrivate(sceneName(editor)));
    const std::weak_ptr<AppDelegate> weak = weak_from_this();
    const std::weak_ptr<WorkspaceEditorWindow> asked = editor;
    editor->askToDiscardEdit([weak, asked, round](bool discard) {
        const auto self = weak.lock();
        // A signal's quit or a newer round has taken over, so neither the asking editor nor the
        // log is touched for this answer.
        if (!self || round != self->quitRound_)
            return;
        self->askingEditor_.reset();
        const std::shared_ptr<WorkspaceEditorWindow> answered = asked.lock();
        const QString scene = sceneLogText(answered);
        // Cancelling needs nothing more: the asking editor is cleared above and the saves' watch
        // ended before the question, so the next Quit starts a clean round.
        if (!discard) {
            logNotice(lcStatusItem(), "event=quitCancelled reason=keep editing scene=%1", scene);
            return;
        }
        logNotice(lcStatusItem(), "event=quit reason=menu note=the unsaved changes are discarded scene=%1", scene);
        // Discarded, its editor has closed: the next one holding an edit asks, if any.
        if (answered && answered->holdsUnsavedEdit()) {
            // An editor that still holds its edit would be first in the list again and ask without
            // end, so the quit stops here.
            logError(lcStatusItem(), "event=quitCancelled reason=the editor kept its changes scene=%1", scene);
            return;
        }
        self->askNextEditorToQuit(round);
    });
}

void AppDelegate::discardEditsForQuit(const QString& reason)
{
    environment_.mainExecutor.requireCurrent("AppDelegate::discardEditsForQuit");
    // A question Quit asked is answered by no one now, nor does a wait for the disk go on.
    ++quitRound_;
    askingEditor_.reset();
    savesWatch_.reset();
    logSavesLost(reason);
    // The edits are only listed in the log; the editors are neither asked nor closed here.
    for (const std::shared_ptr<WorkspaceEditorWindow>& editor : editorsHoldingEdits())
        logNotice(lcStatusItem(), "event=quit reason=%1 note=the unsaved changes are discarded scene=%2 name=%3",
                  reason, sceneLogText(editor), logPrivate(sceneName(editor)));
}

void AppDelegate::terminateWhenAllowed()
{
    const std::weak_ptr<AppDelegate> weak = weak_from_this();
    // The callback serves the later answer and the test below the immediate one, so one request
    // ends the application by one of the two ways. A later false does nothing, and the program
    // runs on.
    const TerminateReply answer = applicationShouldTerminate([weak](bool quit) {
        const auto self = weak.lock();
        if (self && quit)
            self->terminateApplication();
    });
    if (answer == TerminateReply::terminateNow)
        terminateApplication();
}

void AppDelegate::terminateApplication()
{
    // Several replies can wait on the same close, for instance after Quit was chosen twice while
    // it ran. Each calls this with true, and only the first gets past here.
    if (hasTerminated_)
        return;
    // Set before the calls below, so a request to quit made from inside them returns at once.
    hasTerminated_ = true;
    // Applies are stopped before the application is told to end; without services, before launch,
    // there are none to stop.
    if (const std::shared_ptr<WorkspaceCoordinator> coordinator = services_ ? services_->workspaceCoordinator() : nullptr)
        coordinator->stopAppliesForQuit();
    environment_.terminateApplication();
}

void AppDelegate::openSettings()
{
    if (!settingsPresenter_ || !settingsScene_)
        return;
    // The callback holds a plain pointer, which is good for as long as the delegate keeps the
    // scene it built at launch.
    SettingsScene* scene = settingsScene_.get();
    settingsPresenter_->open([scene] { scene->openSettings(); });
}

} // namespace sorvan
