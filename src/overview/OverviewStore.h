#pragma once

#include "catalog/WindowCatalogDisplayEntry.h"
#include "catalog/WindowCatalogTables.h"
#include "catalog/WindowEnumerationCoverage.h"
#include "foundation/Hash.h"
#include "foundation/MainExecutor.h"
#include "foundation/DismissalHold.h"
#include "foundation/Message.h"
#include "foundation/Observable.h"
#include "foundation/Task.h"
#include "foundation/TaskHandle.h"
#include "layout-picker/controller/WindowLayoutFailure.h"
#include "model/LiveWindow.h"
#include "model/LiveWindowID.h"
#include "model/OverviewCategory.h"
#include "model/WindowLayoutSelection.h"
#include "model/WindowLayoutTarget.h"
#include "overview/OverviewApplicationCard.h"
#include "overview/OverviewCardActionState.h"
#include "overview/OverviewCatalogSourceUpdate.h"
#include "overview/OverviewPreviewTarget.h"
#include "overview/OverviewSourceIssue.h"
#include "overview/OverviewUnavailableApplicationCard.h"
#include "overview/OverviewWindowActionFailure.h"
#include "overview/OverviewWindowDisplayKey.h"
#include "overview/OverviewWindowPreviewState.h"
#include "overview/OverviewWindowScope.h"
#include "overview/OverviewWorkspaceCard.h"
#include "overview/OverviewWorkspaceDocumentSource.h"
#include "overview/monitor/WindowNotificationBatch.h"
#include "system/finder/FinderWindowSnapshot.h"
#include "system/finder/WindowServerInventoryFailure.h"
#include "system/spaces/WorkspaceLocationContext.h"
#include "system/spaces/WorkspaceLocationPresentation.h"
#include "system/spaces/WorkspaceSpaceAccess.h"

#include <QString>
#include <QUrl>
#include <QUuid>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace sorvan {

class AccessibilityPermissionAuthorizing;
class Clock;
class Gate;
class OverviewAlertPresenting;
class OverviewApplicationActivating;
class OverviewApplicationClosing;
class OverviewCatalogRefreshing;
class OverviewPreviewScheduling;
class OverviewWorkspaceCoordinating;
class ScreenCapturePermissionAuthorizing;
class WindowCatalog;
class WindowConsoleStore;
class WindowLayoutControlling;
class WindowNotificationMonitoring;
class WindowServerInventoryProviding;
class WorkspaceSnapshotRefreshing;

using OverviewWindowDisplayKeySet = std::unordered_set<OverviewWindowDisplayKey, Hash>;

// What the composition root builds the overview store over. The optional services may be
// absent: without a closer every close button is disabled, without a layout controller every
// layout button; the coordinator is absent when the Scene repository failed to load; no part
// of the program supplies a Scene picture refresher. The alert presenter shows the outcome of
// applying a Scene without holding up the main actor.
struct OverviewStoreServices {
    MainExecutor mainActor;
    std::shared_ptr<Clock> clock;
    WorkspaceSpaceAccess spaceAccess;
    std::shared_ptr<WindowConsoleStore> finderStore;
    std::shared_ptr<OverviewPreviewScheduling> previewScheduler;
    std::shared_ptr<WindowCatalog> catalog;
    std::shared_ptr<OverviewCatalogRefreshing> catalogRefresher;
    OverviewWorkspaceDocumentSource workspaceSource;
    QUrl workspaceDirectoryURL;
    std::shared_ptr<OverviewApplicationActivating> applicationActivator;
    std::shared_ptr<OverviewApplicationClosing> applicationCloser;          // optional
    std::shared_ptr<WindowLayoutControlling> windowLayoutController;        // optional
    std::shared_ptr<OverviewWorkspaceCoordinating> workspaceCoordinator;   // optional
    std::shared_ptr<WorkspaceSnapshotRefreshing> workspaceSnapshotRefresher; // optional
    std::shared_ptr<AccessibilityPermissionAuthorizing> accessibilityAuthorizer;
    std::shared_ptr<ScreenCapturePermissionAuthorizing> screenCapturePermissionAuthorizer;
    std::shared_ptr<WindowServerInventoryProviding> visibilityInventory;
    std::shared_ptr<WindowNotificationMonitoring> windowNotifications; // optional
    std::shared_ptr<OverviewAlertPresenting> alertPresenter;
};

// The one model behind the drawer, on the main actor: the cards of Scenes, application
// windows, unreadable applications and file-manager windows, the source issues, the location
// data of the badges, the loading flags and the state of the card actions. The drawer's views
// observe the public Observable fields and read the views below; the store's operations
// (refresh, notifications, card actions, drawer switches) write them. A whole-value set()
// tells observers only when the value changed; a change in place (modify()) always does.
// Every operation and view is reserved to the main actor and throws std::logic_error
// elsewhere. Built once by the composition root; owned by shared_ptr.
class OverviewStore final : public std::enable_shared_from_this<OverviewStore> {
public:
    // The banner message: the outcome of an action, or (neutral) an action the person stopped.
    struct Message {
        enum class Style { success, neutral, error };
        Style style = Style::success;
        L10n::Message content;
        // Equal styles, keys and arguments in order.
        friend bool operator==(const Message&, const Message&) = default;
    };

    // How many placeholder cards a loading tab fills up to.
    static constexpr int placeholderTarget = 6;

    // Reads the accessibility trust once through the authorizer. Throws std::invalid_argument
    // when a required service is missing, std::logic_error off the main actor.
    static std::shared_ptr<OverviewStore> create(OverviewStoreServices services);

    // Lets every caller still waiting for the refreshes go on.
    ~OverviewStore();

    OverviewStore(const OverviewStore&) = delete;
    OverviewStore& operator=(const OverviewStore&) = delete;

    // Observed state, in the order of declaration of the model.
    Observable<bool> isAccessibilityAuthorized;
    Observable<OverviewWindowScope> windowScope{OverviewWindowScope::current};
    // Why the last visibility read failed; none after a successful one.
    Observable<std::optional<WindowServerInventoryFailure>> visibilityFailure;
    // The windows the window server reported on screen at the last visibility read.
    Observable<OverviewWindowDisplayKeySet> onScreenIdentities;
    // The catalogued file-manager windows read as current, with a window-server identity.
    Observable<OverviewWindowDisplayKeySet> currentFinderIdentities;
    Observable<WorkspaceLocationContext> locationContext;
    Observable<std::unordered_map<LiveWindowID, LiveWindow, Hash>> locationWindows;
    Observable<std::unordered_map<LiveWindowID, std::vector<std::uint64_t>, Hash>> windowSpaceIDs;
    Observable<std::unordered_map<LiveWindowID, QString, Hash>> windowLocationDiagnostics;
    Observable<std::vector<OverviewWorkspaceCard>> allWorkspaceCards;
    Observable<std::vector<FinderWindowSnapshot>> allFinderWindows;
    Observable<std::vector<OverviewApplicationCard>> allApplicationCards;
    Observable<std::vector<OverviewUnavailableApplicationCard>> allUnavailableApplicationCards;
    Observable<std::vector<OverviewSourceIssue>> sourceIssues;
    Observable<bool> isRefreshing{false};
    Observable<std::set<OverviewCategory>> loadedCategories;
    Observable<std::set<OverviewCategory>> loadingCategories;
    Observable<bool> isVisibilityLoading{true};
    Observable<bool> hasLoadedVisibility{false};
    Observable<bool> isWindowPreviewEnabled{true};
    Observable<std::optional<Message>> message;
    // While the pointer rests on the banner, its message stays.
    void holdMessage(bool held) { messageHold_->setHeld(held); }
    Observable<std::unordered_map<LiveWindowID, OverviewWindowActionFailure, Hash>> lastActionFailures;
    Observable<std::unordered_set<WindowLayoutTarget, Hash>> layoutOperations;
    Observable<std::unordered_map<WindowLayoutTarget, WindowLayoutFailure, Hash>> layoutFailures;
    // Raise and close operations under way, one token per window.
    Observable<std::unordered_map<LiveWindowID, QUuid, Hash>> applicationOperations;
    Observable<std::unordered_map<LiveWindowID, QUuid, Hash>> applicationCloseOperations;

    // Views of the state.

    // The file-manager windows shown under the window scope, in stored order: all of them, or
    // the mapped ones whose window is catalogued as current and on screen.
    std::vector<FinderWindowSnapshot> finderWindows() const;
    // The application cards shown under the window scope, in stored order: all of them, or
    // the current ones with a window-server identity that is on screen.
    std::vector<OverviewApplicationCard> applicationCards() const;
    // Whether the category's tab shows its loading state.
    bool isLoading(OverviewCategory category) const;
    // How many placeholder cards the loading tab draws: none once enough is known, else the
    // cards still missing to placeholderTarget, never below 0.
    int placeholderCount(OverviewCategory category) const;

    // The catalog issues, which belong to no tab, in stored order.
    std::vector<OverviewSourceIssue> applicationSourceIssues() const;
    // The issues of the tab, in stored order.
    std::vector<OverviewSourceIssue> sourceIssuesOf(OverviewCategory category) const;
    // The issues of the tab that still concern what it shows: an application's failure is
    // left out while the tab shows a card of one of its windows, or, under scope all, its
    // unavailable-application card.
    std::vector<OverviewSourceIssue> relevantSourceIssues(OverviewCategory category) const;

    // Services and plain state.
    const MainExecutor& mainActor() const { return mainActor_; }
    Clock& clock() const { return *clock_; }
    const WorkspaceSpaceAccess& spaceAccess() const { return spaceAccess_; }
    const std::optional<QString>& drawerDisplayID() const { return drawerDisplayID_; }
    // The display key of the drawer's screen, which the status item sets when the drawer
    // opens and clears when it hides or its screen goes.
    void setDrawerDisplayID(std::optional<QString> displayID) { drawerDisplayID_ = std::move(displayID); }
    const std::shared_ptr<WindowConsoleStore>& finderStore() const { return finderStore_; }
    const std::shared_ptr<OverviewPreviewScheduling>& previewScheduler() const { return previewScheduler_; }
    const std::shared_ptr<WindowCatalog>& catalog() const { return catalog_; }
    const std::shared_ptr<OverviewCatalogRefreshing>& catalogRefresher() const { return catalogRefresher_; }
    const OverviewWorkspaceDocumentSource& workspaceSource() const { return workspaceSource_; }
    const QUrl& workspaceDirectoryURL() const { return workspaceDirectoryURL_; }
    const std::shared_ptr<OverviewApplicationActivating>& applicationActivator() const { return applicationActivator_; }
    const std::shared_ptr<OverviewApplicationClosing>& applicationCloser() const { return applicationCloser_; }
    const std::shared_ptr<WindowLayoutControlling>& windowLayoutController() const { return windowLayoutController_; }
    const std::shared_ptr<OverviewWorkspaceCoordinating>& workspaceCoordinator() const { return workspaceCoordinator_; }
    const std::shared_ptr<WorkspaceSnapshotRefreshing>& workspaceSnapshotRefresher() const
    {
        return workspaceSnapshotRefresher_;
    }
    const std::shared_ptr<AccessibilityPermissionAuthorizing>& accessibilityAuthorizer() const
    {
        return accessibilityAuthorizer_;
    }
    const std::shared_ptr<ScreenCapturePermissionAuthorizing>& screenCapturePermissionAuthorizer() const
    {
        return screenCapturePermissionAuthorizer_;
    }
    const std::shared_ptr<WindowServerInventoryProviding>& visibilityInventory() const { return visibilityInventory_; }
    const std::shared_ptr<WindowNotificationMonitoring>& windowNotifications() const { return windowNotifications_; }
    std::uint64_t visibilityGeneration() const { return visibilityGeneration_; }
    std::uint64_t refreshGeneration() const { return refreshGeneration_; }
    std::int64_t activeRefreshCount() const { return activeRefreshCount_; }
    bool isDrawerPresentationActive() const { return isDrawerPresentationActive_; }
    const std::optional<OverviewCategory>& selectedCategory() const { return selectedCategory_; }
    std::uint64_t workspaceSnapshotRefreshGeneration() const { return workspaceSnapshotRefreshGeneration_; }

    // Catalog updates. The refresh calls these only while its generation is current and
    // accessibility is granted; they never fail: doubtful reads become diagnostics and issues.

    // Turns one catalog update into the state of its tab: locations of every catalogued
    // window, the tab's cards, the pruned action failures, the tab's source issues, and an
    // empty preview target list (forced when `visible`). A workspace update refreshes only
    // locations and catalog issues: the Scene step owns the workspace issues. An application
    // update that names its application carries that application's windows alone: only
    // their locations and cards change.
    void applyRefreshSnapshot(const OverviewCatalogSourceUpdate& update,
                              const std::vector<WindowCatalogDisplayEntry>& entries,
                              const WindowCatalogTables::SourceStateMap& sourceStates, bool visible);
    // Re-reads the topology and every catalogued window's Spaces, in one read batch. Stale
    // windows keep their last Spaces and cost no read.
    void refreshWindowLocations(const std::vector<WindowCatalogDisplayEntry>& entries);
    // The same for one application's windows alone (`entries`, all of them): the location
    // data of its windows that are no longer listed go, every other window keeps its own.
    void refreshApplicationLocations(const LiveProcessIdentity& process,
                                     const std::vector<WindowCatalogDisplayEntry>& entries);
    // Re-reads displays and Spaces into locationContext, falling back to the screens alone,
    // unverified, when the topology cannot be read; forgets a drawer display that vanished.
    void readDesktopTopology();

    // The Scene step of a refresh: replaces the workspace issue, and on success the Scene
    // cards (kept in their places); a failed read keeps the last cards and records the issue.
    void applyWorkspaceDocumentResult(const OverviewWorkspaceDocumentLoadResult& result);
    // One Scene's card, with its coordinator status and its last migration not completed.
    OverviewWorkspaceCard makeWorkspaceCard(const WorkspaceDefinition& definition,
                                            const WorkspaceCatalogDocument& document) const;
    // Gives each Scene card its coordinator status now, without reading the catalog: a card
    // shows its Scene busy, with its stop, as soon as an apply starts.
    void showCoordinatorStatuses();

    // The location badges of a live window's card: empty without location data; a Space
    // list that disagrees with the display the window is on is flagged as inconsistent.
    WorkspaceLocationPresentation locationPresentation(const LiveWindowID& windowID) const;
    // The badges of a file-manager window's card: those of its catalogued live window when
    // its mapping names one, else an unverified presentation without display or Space.
    WorkspaceLocationPresentation finderLocationPresentation(const FinderWindowSnapshot& window) const;
    // Whether the window still has location data, so that its Space list is worth keeping.
    bool hasLocationData(const LiveWindowID& windowID) const;

    // The refresh: re-reads the file-manager windows, the catalog, the windows on screen and
    // the Scenes side by side, publishing each tab as its source arrives. Refused (nothing
    // counted or changed) while a single-window layout runs or without accessibility. A
    // visible refresh (`showsProgress`) sets isRefreshing and stops the preview capture.
    // `changedProcesses`: none re-reads everything, a set only those processes' windows (the
    // file manager's only when it is among them). A later refresh overtakes an earlier one,
    // whose results are dropped from then on. Never throws but for cancellation.
    Task<void> refresh(bool showsProgress, std::optional<LiveProcessIdentitySet> changedProcesses);
    // A visible refresh of everything: the answer to a change of Scenes.
    Task<void> refreshAfterChange();
    // Reads the Scenes again, and nothing else: the answer to a reload of the catalog file,
    // which shows without waiting for the windows' reads. Nothing without accessibility, as for
    // a refresh. Never throws but for cancellation.
    Task<void> refreshScenes();
    // Has the coordinator rebind the Scenes whose desktop was deleted; a failure becomes the
    // banner message. Nothing without a coordinator.
    Task<void> rebindScenesAfterDesktopChange();
    // Returns once no refresh or notification update is in progress; waiters resume in the
    // order they came, after the last one in progress finished.
    Task<void> waitForRefreshCompletion();
    // Appends a waiter that the end of the last refresh in progress opens.
    void enqueueRefreshCompletionWaiter(std::shared_ptr<Gate> waiter);
    // Sets the generation the next refresh advances from. The program never needs it: the
    // counter only starts at 0; tests use it to cross the wrap-around.
    void resetRefreshGeneration(std::uint64_t generation);

    // The drawer's switches.

    // The drawer was shown or hidden. Hiding forgets the drawer's display, drops pending
    // notifications and stops file-manager polling and previews.
    void setDrawerPresentationActive(bool active);
    // Re-reads the accessibility trust into isAccessibilityAuthorized and returns it. Gaining
    // it synchronises the notification monitor; losing it detaches the monitor, drops every
    // refresh and visibility read under way, and clears the refresh flag, the Scene picture
    // refresh, the previews, the message and the on-screen set.
    bool updateAccessibilityAuthorization();
    void setWindowPreviewEnabled(bool enabled);
    // Running applications or Spaces changed: a silent refresh while the drawer is shown,
    // unless a visible refresh or a layout is under way.
    Task<void> handleWindowVisibilityChange();
    // The tab now shown, or none.
    void selectCategory(std::optional<OverviewCategory> category);
    // A new scope drops every preview target; the next card build sets them again.
    void setWindowScope(OverviewWindowScope scope);
    // Refreshes the Scene pictures while the Scenes tab is shown with previews on, when a
    // refresher exists and none runs.
    void startWorkspaceSnapshotRefreshIfNeeded();
    bool isWorkspaceSnapshotRefreshRunning() const { return workspaceSnapshotRefreshTask_.isValid(); }

    // The banner and the Scene cards' actions.

    // Shows the message, dismissed once a person has had time to read it (see
    // L10n::readingTime) and the pointer no longer rests on it.
    void showMessage(L10n::Message content, Message::Style style);
    // Starts a task opening the editor of the Scene, or of a new one without an identifier.
    void showWorkspace(std::optional<QUuid> workspaceID);
    // Without a coordinator, or when opening fails, says so in the banner.
    Task<void> openWorkspaceEditor(std::optional<QUuid> workspaceID);
    // Applies the card's Scene; what was not completed, or why it failed, goes into an alert,
    // and the refresh follows once the alert is closed; then the banner names the display and
    // desktop of a Scene applied away from the drawer's display. Nothing without a coordinator.
    // An apply the person stopped is said as a stop, with the members it had arranged: in the
    // banner (neither a success nor a failure) while the drawer is shown, else in an alert.
    // The apply is under way from this call on, before the returned task runs: a stop asked
    // for from then on stops it.
    Task<void> applyWorkspace(OverviewWorkspaceCard card);
    // Stops the Scene's apply under way, as the busy card's cancel button asks, also one asked
    // for that has not started yet.
    void cancelApplyingWorkspace(QUuid workspaceID);
    // Stops every apply this store has under way, not yet started or still busy; whether there
    // was one. An apply that has ended but whose task has not yet said so is left alone.
    bool stopApplyingWorkspaces();
    // Deletes the card's Scene (its windows stay open), says so in the banner and refreshes.
    // Nothing without a coordinator.
    Task<void> deleteWorkspace(OverviewWorkspaceCard card);

    // Reads which windows are on screen now into onScreenIdentities. A later read overtakes
    // an earlier one, whose result is then dropped; a failed read empties the set and is
    // kept in visibilityFailure. Under scope current a changed set drops the preview
    // targets, forced when `showsProgress`. Does nothing without accessibility.
    Task<void> refreshWindowVisibility(bool showsProgress);

    // The card of an application whose windows could not be read: only for a stale
    // application source whose process has no window card (not in `excluding`).
    static std::optional<OverviewUnavailableApplicationCard>
    unavailableApplicationCard(const WindowCatalogSourceID& source, const WindowCatalogSourceState& state,
                               const LiveProcessIdentitySet& excluding);
    // The application's title carried by an enumeration failure; the fallback otherwise.
    static QString applicationName(const LiveWindowSourceFailure& failure, const QString& fallback);
    // Whether an action failure belongs to a window that still has a card.
    static bool keepsActionFailure(const LiveWindowID& windowID,
                                   const std::unordered_set<LiveWindowID, Hash>& windowIDs);

    // Told with true when a single-window layout starts, and after one ends with whether any
    // is still running; none at first.
    void setOnWindowLayoutActivityChange(std::function<void(bool)> callback);
    // Told when a Scene card opens the Scene's editor or applies the Scene; none at first.
    void setOnWorkspacePresentation(std::function<void()> callback);

    // Single windows: the window a notification or a layout concerns, and its new frame.

    // The window a move or resize notification concerns: a file-manager window listed under
    // its catalogued window, or the first application card of the event's process instance
    // showing that window number (none when that card keeps no accessibility identity).
    // None without a window number or when the overview lists no such window.
    std::optional<WindowLayoutTarget> layoutTarget(const WindowNotificationEvent& event) const;
    // Makes the frame the window's bounds in the catalog, then in the location data, the
    // application card or the file-manager window that shows it, in place. Changes nothing
    // when the catalog does not know the window.
    Task<void> updateLayoutBounds(WindowLayoutTarget target, WorkspaceRect rect);
    // Whether the file-manager window has a catalogued live window read as current that may
    // be raised, of the same window number and process as its mapping.
    bool liveWindow(const FinderWindowSnapshot& finderWindow) const;
    // The preview state of a file-manager card; idle when the scheduler holds none.
    OverviewWindowPreviewState finderPreviewState(std::int64_t sourceWindowID) const;
    // What the preview scheduler captures: each file-manager window the drawer lists, by the
    // window the window server knows it as (none without that join; the scheduler says why).
    std::vector<OverviewPreviewTarget> previewTargets() const;

    // Raise and close buttons of an application card. Reasons and labels are display texts
    // in the language in effect now.

    // Whether the window can be raised at all: read as current, raise capability,
    // accessibility identity.
    OverviewCardActionState raiseAvailability(const OverviewApplicationCard& card) const;
    // The same with the close capability.
    OverviewCardActionState closeAvailability(const OverviewApplicationCard& card) const;
    // Whether a layout of the card's window runs.
    bool isLayoutInProgress(const OverviewApplicationCard& card) const;
    // A running layout first, then the window's own raise (or close) in progress, then (for
    // close) a missing closer, then the availability.
    OverviewCardActionState raiseActionState(const OverviewApplicationCard& card) const;
    OverviewCardActionState closeActionState(const OverviewApplicationCard& card) const;

    // Layout buttons of an application card and of a file-manager card.
    OverviewCardActionState layoutActionState(const OverviewApplicationCard& card) const;
    OverviewCardActionState finderLayoutActionState(const FinderWindowSnapshot& window) const;

    // Card actions. Each looks the card up again by its identifier and re-checks its button;
    // a refused start changes and shows nothing. The outcome is state (failures, messages),
    // never an exception; only a cancellation of the calling task ends one early, its marks
    // removed.

    // Raises (closes) the window, records a failure or clears the last one, shows the
    // outcome and refreshes visibly; the button shows its action as running until then.
    // A raise whose card vanished meanwhile ends silently; a close is reported all the same.
    Task<void> raise(OverviewApplicationCard card);
    Task<void> close(OverviewApplicationCard card);
    // Lays the window into the selected cell once no refresh runs, then writes the frame it
    // reached in place (no refresh follows) and shows the outcome.
    Task<void> layoutApplicationWindow(OverviewApplicationCard card, WindowLayoutSelection selection);
    Task<void> layoutFinderWindow(FinderWindowSnapshot window, WindowLayoutSelection selection);
    Task<void> performLayout(WindowLayoutSelection selection, WindowLayoutTarget target, QString title);

    // Window notifications.

    // Collects the event while the drawer is shown and accessibility granted (a repeat adds
    // nothing) and schedules its processing; drops it otherwise.
    void enqueueWindowNotification(const WindowNotificationEvent& event);
    // Whether a notification processing task is stored (sleeping or processing).
    bool hasWindowNotificationTask() const { return windowNotificationTask_.isValid(); }
    // The events waiting for processing.
    const WindowNotificationBatch& pendingWindowNotifications() const { return pendingWindowNotifications_; }
    // How long notifications collect before they are processed as one batch.
    static constexpr std::chrono::milliseconds windowNotificationDelay{150};

private:
    explicit OverviewStore(OverviewStoreServices services);

    void requireMainActor(const char* operation) const;

    // One window's location as the location step reads it: its Spaces (none when the read
    // had no value), or the last ones kept for a stale window, and its diagnostic.
    struct WindowLocationRead {
        bool keepsSpaces = false;
        std::optional<std::vector<std::uint64_t>> spaces;
        std::optional<QString> diagnostic;
    };
    WindowLocationRead readWindowLocation(const LiveWindow& window, const WorkspaceSpaceReadBatch& batch) const;
    // Reads the windows' locations into windowSpaceIDs and windowLocationDiagnostics after
    // removing those of `gone`; with `onlyThese`, the entries of every window not in it go too.
    void storeWindowLocations(const std::vector<const LiveWindow*>& windows, const std::vector<LiveWindowID>& gone,
                              const std::unordered_map<LiveWindowID, LiveWindow, Hash>* onlyThese,
                              const WorkspaceSpaceReadBatch& batch);
    // Removes the window's entry only when it still holds `token`: a finishing action never
    // clears the mark of a later one.
    static void finishOperation(const LiveWindowID& windowID, const QUuid& token,
                                Observable<std::unordered_map<LiveWindowID, QUuid, Hash>>& operations);
    // Whether the window server reported the window on screen at the last visibility read.
    bool isOnScreen(const std::optional<WindowServerWindowIdentity>& identity) const;
    // The number of cards the category's tab shows now.
    std::size_t shownCardCount(OverviewCategory category) const;

    // The refresh's branches and steps.
    static Task<void> refreshFinderWindowsIfNeeded(std::shared_ptr<OverviewStore> self,
                                                   std::optional<LiveProcessIdentitySet> changedProcesses);
    static Task<void> refreshVisibilityBranch(std::shared_ptr<OverviewStore> self, bool showsProgress);
    static Task<void> refreshWorkspaceCards(std::shared_ptr<OverviewStore> self, std::uint64_t generation);
    // The Scene catalog as it is now, or why it cannot be read.
    static Task<OverviewWorkspaceDocumentLoadResult> readWorkspaceDocument(std::shared_ptr<OverviewStore> self);
    // Shows a read of the Scenes unless a read begun later showed already.
    void applyWorkspaceRead(std::uint64_t read, const OverviewWorkspaceDocumentLoadResult& result);
    // The apply of a Scene already in applyRequests_, which it leaves on every way out.
    Task<void> applyRequestedWorkspace(OverviewWorkspaceCard card);
    Task<void> applyCatalogUpdate(OverviewCatalogSourceUpdate update, std::uint64_t generation, bool showsProgress);
    // Whether results of the refresh of that generation may still be published.
    bool isCurrentRefresh(std::uint64_t generation) const;
    void finishRefresh();
    // Starts the one notification processing task, 0.15 s from now, unless one is stored, a
    // refresh or layout runs, the drawer is hidden, accessibility is missing or nothing is
    // pending.
    void scheduleWindowNotificationProcessing();
    static Task<void> processWindowNotifications(std::weak_ptr<OverviewStore> store, std::uint64_t task);
    // The batch, once the task has slept: bounds updates in place, then one limited refresh.
    Task<void> processPendingWindowNotifications(std::uint64_t task);
    // Forgets the processing task when it is still the stored one, then schedules the next.
    void endWindowNotificationTask(std::uint64_t task);
    // The refresh after a raise or close; the operation's mark goes after it on every path.
    Task<void> refreshThenFinishOperation(LiveWindowID windowID, QUuid token,
                                          Observable<std::unordered_map<LiveWindowID, QUuid, Hash>>& operations);
    // Ends the target's layout and lets held-back notifications be processed.
    void finishLayout(const WindowLayoutTarget& target);

    // Previews and polling follow the drawer, the trust and the preference.
    void applyFinderPollingRule();
    void applyPreviewPresentationRule();
    void stopPreviewPresentation();
    void cancelWorkspaceSnapshotRefresh();
    static Task<void> runWorkspaceSnapshotRefresh(std::weak_ptr<OverviewStore> weak, std::uint64_t generation);

    static Task<void> dismissMessageAfterDelay(std::weak_ptr<OverviewStore> weak, std::shared_ptr<Clock> clock,
                                               std::shared_ptr<DismissalHold> hold, std::chrono::milliseconds lifetime);
    // After an apply: a Scene whose display is not the drawer's was laid out of the person's
    // sight, so the banner names the display and desktop it went to.
    void sayWhereASceneWentOutOfView(const QUuid& workspaceID);
    // Whether the card's Scene lies on a desktop not in front on its display, as last read.
    bool isOnADesktopNotInFront(const OverviewWorkspaceCard& card) const;
    // After an apply that took the person to the Scene's desktop, which put the drawer away:
    // the words that say where it was applied come where they look, in an alert.
    Task<void> sayWhereASceneWasAppliedWithTheDrawerAway(QUuid workspaceID);
    // "已将 Scene「…」应用到 display · desktop" for the card as the refresh left it; none
    // without a card or a place.
    std::optional<L10n::Message> appliedPlaceWords(const QUuid& workspaceID) const;

    MainExecutor mainActor_;
    std::shared_ptr<Clock> clock_;
    WorkspaceSpaceAccess spaceAccess_;
    std::optional<QString> drawerDisplayID_;
    std::shared_ptr<WindowConsoleStore> finderStore_;
    std::shared_ptr<OverviewPreviewScheduling> previewScheduler_;
    std::shared_ptr<WindowCatalog> catalog_;
    std::shared_ptr<OverviewCatalogRefreshing> catalogRefresher_;
    OverviewWorkspaceDocumentSource workspaceSource_;
    QUrl workspaceDirectoryURL_;
    std::shared_ptr<OverviewApplicationActivating> applicationActivator_;
    std::shared_ptr<OverviewApplicationClosing> applicationCloser_;
    std::shared_ptr<WindowLayoutControlling> windowLayoutController_;
    std::shared_ptr<OverviewWorkspaceCoordinating> workspaceCoordinator_;
    std::shared_ptr<WorkspaceSnapshotRefreshing> workspaceSnapshotRefresher_;
    std::shared_ptr<AccessibilityPermissionAuthorizing> accessibilityAuthorizer_;
    std::shared_ptr<ScreenCapturePermissionAuthorizing> screenCapturePermissionAuthorizer_;
    std::shared_ptr<WindowServerInventoryProviding> visibilityInventory_;
    // Generations wrap.
    std::uint64_t visibilityGeneration_ = 0;
    std::uint64_t refreshGeneration_ = 0;
    // Reads of the Scenes, by a refresh or alone, numbered as they begin; the last one shown.
    std::uint64_t workspaceReads_ = 0;
    std::uint64_t shownWorkspaceRead_ = 0;
    // Refreshes and notification updates in progress.
    std::int64_t activeRefreshCount_ = 0;
    // Callers waiting until no refresh is in progress, in arrival order.
    std::vector<std::shared_ptr<Gate>> refreshCompletionWaiters_;
    std::shared_ptr<WindowNotificationMonitoring> windowNotifications_;
    WindowNotificationBatch pendingWindowNotifications_;
    TaskHandle<void> windowNotificationTask_;
    // Numbers the processing tasks, so that a task that ends after the drawer was hidden and
    // shown again does not forget its successor.
    std::uint64_t windowNotificationTaskNumber_ = 0;
    // Whether the stored task still sleeps: hiding the drawer cancels only such a task, one
    // past its sleep runs to its end.
    bool windowNotificationTaskSleeping_ = false;
    // Notification processing logs to lcWindowNotificationUpdates.
    bool isDrawerPresentationActive_ = false;
    std::optional<OverviewCategory> selectedCategory_;
    TaskHandle<void> workspaceSnapshotRefreshTask_;
    std::uint64_t workspaceSnapshotRefreshGeneration_ = 0;
    // Dropping a task handle neither cancels nor stops its task, so the store's tasks outlive
    // it; each holds the store weakly.
    TaskHandle<void> messageDismissTask_;
    std::shared_ptr<DismissalHold> messageHold_ = std::make_shared<DismissalHold>();
    std::function<void(bool)> onWindowLayoutActivityChange_;
    std::function<void()> onWorkspacePresentation_;
    std::shared_ptr<OverviewAlertPresenting> alertPresenter_;
    // An apply this store asked for, from the press until its task ends.
    struct ApplyRequest {
        // The person stopped it.
        bool stopped = false;
        // The coordinator has started it: from then on its status says whether it is under way.
        bool started = false;
    };
    // The Scenes this store is applying: a second press on such a card is aimed at the apply
    // under way, never a new one refused as busy.
    std::map<QUuid, ApplyRequest> applyRequests_;

    // Failure marks (OverviewStoreFailureMarks.cpp). A mark warns of a window as its failure
    // left it: where the window was then, by its card.
    void recordFailureBounds();
    void settleFailureMarks();
    std::unordered_map<LiveWindowID, WorkspaceRect, Hash> actionFailureBounds_;
    std::unordered_map<WindowLayoutTarget, WorkspaceRect, Hash> layoutFailureBounds_;
    std::vector<ObservationToken> failureMarkObservations_;
};

} // namespace sorvan
