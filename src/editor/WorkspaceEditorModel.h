#pragma once

#include "editor/WorkspaceEditorIssue.h"
#include "editor/WorkspaceEditorWindowRow.h"
#include "editor/WorkspaceEditorWindowing.h"
#include "foundation/Message.h"
#include "foundation/Observable.h"
#include "foundation/Task.h"
#include "model/WorkspaceDefinition.h"
#include "model/WorkspaceLayoutDefinition.h"
#include "model/WorkspaceLayoutTemplate.h"
#include "model/WorkspaceLocationBinding.h"
#include "model/WorkspaceWindowMatch.h"
#include "platform/ScreenList.h"
#include "model/WorkspaceLocationEvidence.h"
#include "repository/WorkspaceRepositoryRequest.h"
#include "scenes/coordinator/WorkspaceBusyCause.h"
#include "scenes/coordinator/WorkspaceOtherVersionKept.h"
#include "scenes/coordinator/WorkspaceSavesUnderWay.h"
#include "scenes/coordinator/WorkspaceSceneEditing.h"
#include "session/applications/ApplicationFolderScan.h"
#include "session/applications/WorkspaceApplicationChoice.h"
#include "system/windows/records/WorkspaceApplication.h"
#include "system/windows/records/WorkspaceWindowID.h"

#include <QString>
#include <QUuid>

#include <chrono>
#include <cstdint>
#include <functional>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace sorvan {

class WorkspaceCoordinator;
class WorkspaceMigrationCoordinator;
struct WorkspaceSpaceReadBatch;
struct WorkspaceWindow;

// Where the editor's scan of the installed applications runs, off the main actor, and what
// it reads.
struct WorkspaceEditorApplicationScan {
    Executor executor;
    ApplicationFolderScanServices services;
};

// The state behind one open Scene editor, on the main actor: the Scene being edited, the
// applications and windows it can be given, and the editor's status. The editor views observe
// `fields` and read the derived values; the operations write them. The four maps keyed by
// layout leaf (applications, selectedWindows, windowMatches, windowTitles) describe the same
// positions. The coordinator creates the model, which holds it and its window only weakly:
// once the coordinator is gone, derived values read none or false and operations that need it
// do nothing. Operations are reserved to the main actor and throw std::logic_error elsewhere.
class WorkspaceEditorModel final : public WorkspaceSceneEditing,
                                   public std::enable_shared_from_this<WorkspaceEditorModel> {
    struct Token {};

public:
    // How long a save waits for the catalog's disk before the editor says that the disk does
    // not answer: far beyond a save's usual time, soon enough that nobody thinks it froze.
    static constexpr std::chrono::seconds saveAnswerBound{5};

    // The observed fields. A whole-value set() tells observers only when the value changed;
    // modify() always does, and serves both one-entry edits of the maps and every write of
    // `choices` and `applicationWindows`, whose lists are news even when they read the same.
    struct Fields {
        Observable<QString> name;
        // The name last proposed for a Scene not saved yet (see proposeName); a name that still
        // reads so is no edit of the person's.
        Observable<QString> proposedName;
        Observable<WorkspaceLayoutDefinition> layout;
        Observable<std::map<QUuid, WorkspaceApplication>> applications;
        Observable<std::map<QUuid, WorkspaceWindowID>> selectedWindows;
        Observable<std::map<QUuid, WorkspaceWindowMatch>> windowMatches;
        Observable<WorkspaceLocationBinding> location;
        Observable<std::map<QUuid, QString>> windowTitles;
        Observable<std::vector<platform::Screen>> screens;
        Observable<std::int64_t> screenIndex{0};
        Observable<std::vector<WorkspaceApplicationChoice>> choices;
        Observable<std::set<QString>> runningIDs;
        // By bundle identifier.
        Observable<std::map<QString, std::vector<WorkspaceEditorWindowRow>>> applicationWindows;
        Observable<std::map<QString, QString>> applicationWindowErrors;
        Observable<QString> query;
        Observable<std::optional<QUuid>> selectedPane;
        Observable<bool> isLoading{false};
        Observable<bool> isBusy{false};
        Observable<bool> isAssigning{false};
        Observable<std::optional<WorkspaceEditorMessage>> messageContent;
        // What the editor is busy with, shown in the language in effect when drawn.
        Observable<std::optional<L10n::Message>> progress;
        // The save has waited past saveAnswerBound for the catalog's disk: the editor says so
        // and may be closed, the save going on; cleared when the save ends.
        Observable<bool> saveUnanswered{false};
        Observable<std::optional<WorkspaceDefinition>> savedDefinition;
        // A save found the saved Scene deleted from the catalog; the next one creates it again.
        Observable<bool> savedSceneDeleted{false};
        // Bumped (it wraps) when a save succeeded, and again once its apply chose the windows:
        // what the editor holds then is what is saved, so that Close has nothing to ask.
        Observable<std::uint64_t> savedEdits{0};
        // The saved Scene as another writer changed it meanwhile, met by a save; set until the
        // person keeps their version (keepEditedVersion) or takes this one (useOtherVersion).
        Observable<std::optional<WorkspaceDefinition>> conflictingDefinition;
    };

    // A model over `definition` (none: a new Scene, named "" over two fresh positions of two
    // columns) and the windows the coordinator remembers for its tiles. Of two members on one
    // tile, the first is kept. `scan` serves reloadApplications. Main actor.
    static std::shared_ptr<WorkspaceEditorModel> create(std::weak_ptr<WorkspaceCoordinator> coordinator,
                                                        std::optional<WorkspaceDefinition> definition,
                                                        std::map<QUuid, WorkspaceWindowID> selectedWindows,
                                                        WorkspaceEditorApplicationScan scan);
    WorkspaceEditorModel(Token, std::weak_ptr<WorkspaceCoordinator> coordinator, WorkspaceEditorApplicationScan scan);
    // Ends the watch of a save under way, which would otherwise sleep on for nobody.
    ~WorkspaceEditorModel() override;

    Fields fields;

    std::shared_ptr<WorkspaceCoordinator> coordinator() const { return coordinator_.lock(); }
    std::shared_ptr<WorkspaceEditorWindowing> window() const { return window_.lock(); }
    void setWindow(std::weak_ptr<WorkspaceEditorWindowing> window) { window_ = std::move(window); }

    // Derived values, computed on every read.

    std::optional<WorkspaceLayoutTemplate> matchingTemplate() const;
    // The screen at screenIndex; none when the index is outside the list.
    std::optional<platform::Screen> selectedScreen() const;
    // The coordinator's migration engine of the saved Scene, made on first use; none before a
    // save.
    std::shared_ptr<WorkspaceMigrationCoordinator> migrationCoordinator() const;
    // Whether the saved Scene's windows were last found away from its place.
    bool hasLocationMismatch() const;
    // Whether the saved Scene is busy with an operation this editor did not start (an apply
    // from the drawer, a migration, the update of its location): a save or a second apply
    // would be refused until it ends.
    bool isSceneBusyElsewhere() const;
    // What keeps the saved Scene busy elsewhere; none when it is not.
    std::optional<WorkspaceBusyCause> sceneBusyCause() const;
    // A name that is not blank, at least one application, a screen chosen, and nothing running,
    // here or elsewhere on the Scene.
    bool canSave() const;
    // The choices the query finds, in order, and the application list's three groups of them.
    std::vector<WorkspaceApplicationChoice> filteredChoices() const;
    std::vector<WorkspaceApplicationChoice> choicesWithWindows() const;
    // Neither listed windows nor a read error: running without a window, or not running.
    std::vector<WorkspaceApplicationChoice> launchOnlyChoices() const;
    std::vector<WorkspaceApplicationChoice> choicesWithWindowErrors() const;
    // The message in the language in effect.
    std::optional<QString> message() const;

    // Operations.

    // Shows a display text as it stands, in every language; none clears the message.
    void showMessageText(const std::optional<QString>& text);
    // Puts a launch-only application on position `position`, replacing its member and
    // forgetting the window chosen there. Does nothing while the list loads or something runs,
    // for a position outside the layout, or an application that is not launch-only.
    void assignApplication(const QString& bundleIdentifier, const QUuid& position);
    // Lays the positions out as `layoutTemplate`, members first in their order, empty ones
    // after, new ones at the end; refuses with a message when it has fewer positions than
    // there are members.
    void changeTemplate(WorkspaceLayoutTemplate layoutTemplate);
    // Empties a position; the last member's removal unbinds the Scene.
    void removeMember(const QUuid& position);
    // Rebuilds the application list: the screens and the chosen one, the running applications,
    // the installed ones (scanned off the main actor), the standard windows of each running
    // one with their Spaces or the issue of its failed read, and the titles of the chosen
    // windows still open. A newer call makes an older one stop at its next step, writing
    // nothing more. Never fails; holds the model until it ends.
    Task<void> reloadApplications();
    // The number of the latest reloadApplications; only it writes its results.
    std::uint64_t scanGeneration() const { return scanGeneration_; }
    // Chooses the screen showing the evidence's display; -1 when none does.
    void selectScreen(const WorkspaceLocationEvidence& evidence);
    // Puts window `window` of application `bundleIdentifier` on position `position`, after
    // reading the application's windows and checking where the window is. Refuses silently
    // while busy, for a position outside the layout or an application not listed; any other
    // failure is shown as an editor issue. Never fails; holds the model until it ends.
    Task<void> assignWindow(QString bundleIdentifier, QUuid position, WorkspaceWindowID window);
    // The location the Scene takes with `window` in it: the window's own place for a Scene
    // without one, else the Scene's place resolved now. Throws the location checker's error.
    Task<WorkspaceLocationBinding> checkLocation(WorkspaceWindowID window);
    // Brings a saved Scene in as the catalog holds it now, with the windows the coordinator
    // remembers for it, then rebuilds the application list and chooses the saved screen. Does
    // nothing for a new Scene or one deleted meanwhile. Never fails.
    Task<void> load();
    // Saves the Scene on the chosen screen and, with `apply`, lays it out at once; closes the
    // editor window when everything succeeded, shows the issue otherwise. A save the disk holds
    // past saveAnswerBound sets saveUnanswered, says so and logs it; once it ends, a failure
    // brings the window back with the edit and the issue, and a save whose window the person
    // closed meanwhile is not applied. A save that finds the
    // saved Scene deleted keeps the edit and marks it so that saving again creates it anew. Does nothing unless
    // canSave. Busy for the whole run; the apply does not keep the model alive. Never fails.
    // A save that finds the saved Scene changed by another writer keeps the edit, says so and
    // holds that writer's version in conflictingDefinition until the person chooses.
    Task<void> saveAndApply(bool apply);
    // Saves the edit over the version another writer saved, as the catalog holds it at the call
    // (which conflictingDefinition then shows), keeping that version as a Scene of its own (named
    // after it, marked as the other version) in the same commit: both are written or neither, and
    // a failure keeps the edit and the choice. Then closes or applies as the save that met it
    // would have. A Scene the other writer deleted meanwhile is saved anew. Does nothing without
    // conflictingDefinition or unless canSave. Busy from the start, its reads of the catalog
    // watched with the save as saveAndApply's save is; the model is held until those reads end,
    // as the save has not read the edit yet. Never fails.
    Task<void> keepEditedVersion();
    // Drops the edit and brings in the Scene as the catalog holds it now (see load). Does
    // nothing without conflictingDefinition or while busy. Never fails.
    Task<void> useOtherVersion();
    // A save (or Keep My Version's reads before it) has started and the disk has not answered
    // it yet: its edit is on the coordinator's list of saves under way.
    bool isSaving() const { return isSaving_; }
    // Logs an editor issue and returns it (see reportWorkspaceEditorIssue).
    WorkspaceEditorIssueReport reportIssue(WorkspaceEditorIssueKind kind, const L10n::Message& result,
                                           const std::exception_ptr& error, const QString& context) const;

    // WorkspaceSceneEditing.
    QString name() const override { return fields.name.value(); }
    void setName(const QString& name) override { fields.name.set(name); }
    void proposeName(const QString& name) override;
    std::optional<WorkspaceDefinition> savedDefinition() const override { return fields.savedDefinition.value(); }
    bool savedSceneDeleted() const override { return fields.savedSceneDeleted.value(); }
    WorkspaceLayoutDefinition layout() const override { return fields.layout.value(); }
    std::map<QUuid, WorkspaceApplication> applications() const override { return fields.applications.value(); }
    std::map<QUuid, WorkspaceWindowID> selectedWindows() const override { return fields.selectedWindows.value(); }
    std::map<QUuid, WorkspaceWindowMatch> windowMatches() const override { return fields.windowMatches.value(); }
    void setWindowMatches(std::map<QUuid, WorkspaceWindowMatch> matches) override
    {
        fields.windowMatches.set(std::move(matches));
    }
    WorkspaceLocationBinding location() const override { return fields.location.value(); }
    // Takes over a rebind of the Scene shown: only while the editor still shows `previous`,
    // and keeping a location the user changed.
    void applyRebindNotice(const WorkspaceDefinition& previous, const WorkspaceDefinition& updated) override;

private:
    void requireMainActor(const char* operation) const;
    void initialise(const std::optional<WorkspaceDefinition>& definition,
                    std::map<QUuid, WorkspaceWindowID> selectedWindows);
    // The layout's positions in leaf order; none without a root.
    std::vector<QUuid> leafIDs() const;
    // What a saved definition puts in the leaf-keyed maps, the first member of a leaf winning.
    std::map<QUuid, WorkspaceApplication> memberApplications(const WorkspaceDefinition& definition) const;
    static std::map<QUuid, WorkspaceWindowMatch> memberWindowMatches(const WorkspaceDefinition& definition);
    static std::map<QUuid, QString> matchTitles(const std::map<QUuid, WorkspaceWindowMatch>& matches);

    // Application list (WorkspaceEditorModelApplications.cpp).
    static Task<void> scanApplications(std::shared_ptr<WorkspaceEditorModel> self);
    void refreshScreens(const WorkspaceCoordinator& coordinator);
    // Marks the running regular applications and returns where their bundles lie.
    std::vector<QUrl> refreshRunningApplications(const WorkspaceCoordinator& coordinator);
    static std::vector<WorkspaceEditorWindowRow> windowRows(const WorkspaceCoordinator& coordinator,
                                                            const std::vector<WorkspaceWindow>& windows,
                                                            const WorkspaceSpaceReadBatch& batch);

    // Loading and saving (WorkspaceEditorModelSaving.cpp).
    // saveAndApply, keeping the other writer's version with the save when `kept` is given.
    Task<void> saveAndApply(bool apply, std::optional<WorkspaceOtherVersionKept> kept);
    // The save from the coordinator's on; `underWay` ends once the editor has taken the outcome
    // in (before an apply).
    static Task<void> saveAndApplyAdmitted(std::weak_ptr<WorkspaceEditorModel> weak,
                                           std::shared_ptr<WorkspaceCoordinator> coordinator, platform::Screen screen,
                                           bool apply, std::optional<WorkspaceOtherVersionKept> kept,
                                           WorkspaceSavesUnderWay::Entry underWay);
    // keepEditedVersion once admitted: their version read anew, then the save over it.
    static Task<void> keepEditedVersionAdmitted(std::weak_ptr<WorkspaceEditorModel> weak,
                                                std::shared_ptr<WorkspaceCoordinator> coordinator,
                                                platform::Screen screen, QUuid sceneID, bool apply,
                                                WorkspaceSavesUnderWay::Entry underWay);
    // Every save of the editor starts here: busy with "Saving…", watched (watchSave), and on the
    // coordinator's list of saves under way until the returned entry ends, which the save's
    // task holds whatever becomes of the editor meanwhile.
    WorkspaceSavesUnderWay::Entry beginSave(const std::shared_ptr<WorkspaceCoordinator>& coordinator);
    // Runs `save` (begun by beginSave) to its end, then unlocks the model if it is still there.
    static Task<void> whileSaving(std::weak_ptr<WorkspaceEditorModel> weak, Task<void> save);
    // Starts the watch that says when the save started now waits past saveAnswerBound.
    void watchSave(const std::shared_ptr<WorkspaceCoordinator>& coordinator);
    // The save answered (failed or not): the watch ends, and a save that was unanswered says
    // how long it waited and how it ended.
    void saveAnswered(bool failed);
    // Shows the failed save as an issue, bringing back the editor closed while it waited.
    void showSaveFailure(bool apply, const std::exception_ptr& failure);
    // Shows a failed save or apply as an internal-failure issue.
    void showIssue(const L10n::Message& result, const std::exception_ptr& error, const QString& context);
    void closeWindow();
    // Holds another writer's version of the saved Scene for the person's choice, with the
    // request that keeps it as a Scene of its own: the same version met again keeps its request.
    void holdConflict(const WorkspaceDefinition& theirs, bool apply);
    // The screen showing the display the definition is bound to; without one, the first
    // screen matching its saved screen hint, when it has one and one does.
    void selectSavedScreen(const WorkspaceDefinition& definition);
    // Clears a template's refusal still shown once the person changes anything else.
    void watchTemplateRefusal();

    // Window assignment (WorkspaceEditorModelWindowAssignment.cpp).
    static Task<void> assignAdmittedWindow(std::shared_ptr<WorkspaceEditorModel> self,
                                           std::shared_ptr<WorkspaceCoordinator> coordinator,
                                           WorkspaceApplication application, QUuid position, WorkspaceWindowID window);
    // Shows the issue of a failed assignment as the editor's message.
    void showAssignmentIssue(WorkspaceEditorIssueKind kind, const std::exception_ptr& error, const QString& context);

    std::weak_ptr<WorkspaceCoordinator> coordinator_;
    std::weak_ptr<WorkspaceEditorWindowing> window_;
    std::thread::id mainThread_;
    WorkspaceEditorApplicationScan scan_;
    std::uint64_t scanGeneration_ = 0;  // unsigned: it wraps instead of overflowing
    // With conflictingDefinition: the request that keeps it as a Scene of its own, and whether
    // the save that met it was to apply too.
    std::optional<WorkspaceRepositoryRequest> keptCopy_;
    bool conflictApply_ = false;
    // Ends the watch of the save under way; empty when none runs.
    std::function<void()> stopSaveWatch_;
    // Bumped (it wraps) by each save's start and answer: a watch of an earlier save says nothing.
    std::uint64_t saveWatchGeneration_ = 0;
    // When the save under way started, on the coordinator's clock.
    double saveStarted_ = 0;
    // From a save's start until its answer: the edit is the save's, not one Close would lose.
    bool isSaving_ = false;
    // The refusal of the last template the person chose, while it may still be shown.
    std::optional<WorkspaceEditorMessage> templateRefusal_;
    std::vector<ObservationToken> templateRefusalWatch_;
};

} // namespace sorvan
