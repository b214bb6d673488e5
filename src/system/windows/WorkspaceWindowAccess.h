#pragma once

#include "foundation/Actor.h"
#include "foundation/Geometry.h"
#include "layout-picker/WindowLayoutObservation.h"
#include "layout-picker/WindowLayoutPlacement.h"
#include "layout-picker/WindowLayoutSelection.h"
#include "model/AccessibilityWindowIdentity.h"
#include "platform/AccessibilityValue.h"
#include "system/spaces/FinderWindowScreen.h"
#include "system/windows/WorkspaceCheckpoint.h"
#include "system/windows/WorkspaceWindowAccessEnvironment.h"
#include "system/windows/WorkspaceWindowRaiseOperation.h"
#include "system/windows/WorkspaceWindowClosing.h"
#include "system/windows/records/WorkspaceControlError.h"
#include "system/windows/records/WorkspaceMoveObservation.h"
#include "system/windows/records/WorkspaceWindow.h"
#include "system/windows/records/WorkspaceWindowDisappearance.h"
#include "system/windows/records/WorkspaceWindowID.h"
#include "system/windows/records/WorkspaceWindowRaiseState.h"

#include <QString>

#include <cstdint>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace sorvan {

// The one place where other applications' windows are read and changed through the
// accessibility interface. It never hands out an element: it issues tokens
// (WorkspaceWindowID, counting from 1) and keeps the element behind each, resolving it anew,
// after the permission and process-instance checks, before every read or write.
//
// Operations come in two kinds:
// - synchronous ones run on the actor without suspending and must be called there (from
//   another operation of the actor, or from outside through isolated()); called elsewhere
//   they throw std::logic_error;
// - asynchronous ones (Task) hop onto the actor themselves. While one waits (a pause, the
//   caller's checkpoint on the main actor) other operations of the actor run, which is why
//   every step resolves its element again.
// Failures are WorkspaceControlError, logged where they are made (category "WorkspaceControl",
// error level) except the permission error.
// Holders that keep only a capability (WorkspaceWindowAccessing, WorkspaceConfigurationWindowAccess,
// WorkspaceWindowRaising) are served by an adapter over the actor: several of those operations
// are synchronous here under the same names. The closing capability the actor offers itself.
class WorkspaceWindowAccess final : public Actor,
                                    public WorkspaceWindowClosing,
                                    public std::enable_shared_from_this<WorkspaceWindowAccess> {
public:
    // base: the executor the actor's strand serialises on.
    static std::shared_ptr<WorkspaceWindowAccess> create(const Executor& base, WorkspaceWindowAccessEnvironment environment);

    // Runs body(*this) on the actor and resumes the caller on its own executor with its result
    // (which must be default-constructible). The way to reach a synchronous operation from
    // outside: `co_await access->isolated([&](WorkspaceWindowAccess& a) { return a.frame(id, e); })`.
    template <class F>
        requires std::invocable<F&, WorkspaceWindowAccess&>
    auto isolated(F body)
    {
        return onActor([self = shared_from_this(), body = std::move(body)]() mutable { return body(*self); });
    }

    // Tokens.

    // The token of a window element: the retained token of an equal element of the same
    // process instance; the token of the same window (by window-server number) whose retained
    // element became invalid, which now keeps the new element; otherwise a new token. Every
    // retained element gets a 1 s messaging time-out. Fails only when the tokens are used up.
    WorkspaceWindowID windowID(const platform::AccessibilityElement& element, const WorkspaceApplication& application,
                               std::int32_t pid);
    // The token under which a window of the live-window catalog is retained: same process
    // instance (launch dates both absent or equal), bundle identifier and token. Throws, without
    // logging, when this actor retains no such token.
    WorkspaceWindowID retainedElement(const AccessibilityWindowIdentity& identity) const;
    // The retained element of a token, after the permission check and the check that the
    // token's process instance still runs.
    platform::AccessibilityElement resolveElement(const WorkspaceWindowID& id);
    // The token to issue next (none once all are used up). Setting it moves it forward only,
    // so that no token is issued twice.
    std::optional<std::int32_t> nextToken() const;
    void setNextToken(std::int32_t token);
    // The window-server number last established for a token.
    std::optional<std::uint32_t> lastExactWindowID(const WorkspaceWindowID& id) const;
    // Whether the token's process instance has ended (no such process, terminated, or
    // relaunched under the same pid). A missing launch date on either side is not proof.
    bool isProcessGone(const WorkspaceWindowID& id) const;

    // Attribute operations; `id` names the window in error texts.

    // A present value; absent, unreadable or failed is an error.
    platform::AccessibilityValue copyAttribute(const platform::AccessibilityElement& element, const QString& attribute,
                                               const WorkspaceWindowID& id);
    bool booleanAttribute(const platform::AccessibilityElement& element, const QString& attribute,
                          const WorkspaceWindowID& id);
    // None when the attribute is unsupported or has no value; other failures are errors.
    std::optional<platform::AccessibilityValue>
    optionalAttribute(const platform::AccessibilityElement& element, const QString& attribute, const WorkspaceWindowID& id);
    // False when the attribute is unsupported.
    bool isAttributeSettable(const platform::AccessibilityElement& element, const QString& attribute,
                             const WorkspaceWindowID& id);
    // Returns for success; any other code becomes the error, the code kept in rawAXError.
    void controlError(platform::AXError code, const WorkspaceWindowID& id, const QString& operation);
    // Throws the permission error (requiresAccessibilityPermission) without logging it.
    void requireAccessibilityTrust(const WorkspaceApplication& application);

    // Frames, in the global top-left space.

    // The frame the element's position and size report.
    WorkspaceRect frame(const WorkspaceWindowID& id, const platform::AccessibilityElement& element);
    // Writes the position, then (unless `current` already has the requested size) the size,
    // polling and settling between, and the position once more when the window moved while
    // resizing; returns the last frame read, whatever it is. With a checkpoint, every write is
    // preceded by verifyDisplayState.
    Task<WorkspaceRect> applyFrame(WorkspaceWindowID id, WorkspaceRect requested, std::optional<WorkspaceRect> current,
                                   std::optional<WorkspaceCheckpoint> checkpoint);
    // applyFrame without a current frame or checkpoint, then an error when the frame read back
    // does not match the request within the shared frame tolerance.
    Task<void> setFrame(WorkspaceWindowID id, WorkspaceRect requested);

    // Display state: runs the checkpoint on the main actor, then requires that the window is
    // not minimised and its application not hidden.
    Task<void> verifyDisplayState(WorkspaceWindowID id, WorkspaceCheckpoint checkpoint);
    // The same checks without a checkpoint.
    Task<void> verifyDisplayStateForLayout(WorkspaceWindowID id);

    // Listing, inspection and discovery. Synchronous operations that may run long take the
    // caller's cancellation as a probe (true once the calling task has been cancelled); an
    // empty probe is never cancelled.
    using CancellationProbe = std::function<bool()>;

    // Where the search for windows on other Spaces stopped for one process instance.
    struct RemoteSearchProgress {
        std::uint64_t next = 0;    // the first remote element identifier not probed yet
        double lastAttempt = 0;    // clock uptime in seconds when the last search began

        friend bool operator==(const RemoteSearchProgress&, const RemoteSearchProgress&) = default;
    };

    // Everything known about one window, read in one pass; the first failed read that is not
    // the minimised, hidden or window-server read ends it.
    WorkspaceWindow inspect(const WorkspaceWindowID& id);
    // The usable window under a point of the global top-left space, found on the main actor;
    // none without the accessibility permission, over nothing, over Sorvan's own windows, or
    // over an element that belongs to no window of a regular application.
    Task<std::optional<WorkspaceWindow>> window(WorkspacePoint at);

    // Further window elements of a process instance (keyed by its process key, token 0) that
    // the window server places on a Space but that are not among `known`: walks the process's
    // remote elements from where the last search stopped, within 0.25 s of clock uptime and at
    // most once per 2 s per instance. Never fails.
    std::vector<platform::AccessibilityElement>
    discoverBackgroundWindows(const WorkspaceWindowID& processKey, const std::vector<platform::AccessibilityElement>& known,
                              const CancellationProbe& cancelled = {});

    // Every window of the application's running instances (or of the one with `pid`),
    // inspected. A window whose inspection failed is left out; of those failures that are not
    // confirmed disappearances one is kept and thrown at the end when `requireComplete` is set
    // or nothing could be listed.
    std::vector<WorkspaceWindow> windows(const WorkspaceApplication& application, std::optional<std::int32_t> pid,
                                         bool requireComplete, const CancellationProbe& cancelled = {});
    // The listed windows whose listing eligibility is eligible (incomplete lists accepted).
    std::vector<WorkspaceWindow> eligibleWindows(const WorkspaceApplication& application,
                                                 std::optional<std::int32_t> pid,
                                                 const CancellationProbe& cancelled = {});
    // The complete list, kept by the member rule or the listing rule, each kept window's
    // identity hints read anew.
    std::vector<WorkspaceWindow> configurationWindows(const WorkspaceApplication& application,
                                                      std::optional<std::int32_t> pid, bool useMemberRule,
                                                      const CancellationProbe& cancelled = {});
    // What an inspection failure of `id` means: null when the window is confirmed gone (the
    // token is then retired and the disappearance recorded), otherwise the error to report,
    // `error` itself or a WorkspaceWindowReopenRequired.
    std::exception_ptr confirmDisappearance(const WorkspaceWindowID& id, std::exception_ptr error);
    // The recorded disappearances of one application process, handed out once.
    std::vector<WorkspaceWindowDisappearance> confirmedDisappearances(const WorkspaceApplication& application,
                                                                      std::int32_t pid);
    // Tokens whose windows are known to be gone.
    std::unordered_set<WorkspaceWindowID, Hash> closedWindows() const;
    std::optional<RemoteSearchProgress> remoteSearch(const WorkspaceWindowID& processKey) const;
    void setRemoteSearch(const WorkspaceWindowID& processKey, std::optional<RemoteSearchProgress> progress);

    // Placement, presentation and raising.

    // Puts a window into a Scene tile: refuses a full-screen, minimised or immovable window,
    // writes only what differs from its first frame read (the size before the position, each
    // after verifyDisplayState with the checkpoint), reads back until the frame settles, gives
    // the position one more write when the origin is still off, and returns the frame it saw
    // last. A frame already equal is returned without any write, pause or checkpoint. A
    // file-manager window whose origin and size both differ goes through applyFrame.
    Task<WorkspaceRect> placeWindow(WorkspaceWindowID id, WorkspaceRect requested, WorkspaceCheckpoint checkpoint);
    // Minimises or restores a window, after the checkpoint when there is one, and waits until
    // the window reports that state (a read at once, then up to 29 more 50 ms apart).
    Task<void> setMinimized(bool minimized, WorkspaceWindowID id, std::optional<WorkspaceCheckpoint> checkpoint);
    // Makes a window presentable: unhides its application, then restores the window, each
    // verified and each after the checkpoint. A window whose state cannot be read is refused
    // before anything changes.
    Task<void> preparePresentation(WorkspaceWindowID id, WorkspaceCheckpoint checkpoint);
    // The same without a checkpoint.
    Task<void> preparePresentationForLayout(WorkspaceWindowID id);
    // The retained token whose element is the application's focused window; none when the
    // actor retains no window of the process (no accessibility call then), the application
    // has no focused window or the focused one was never retained.
    std::optional<WorkspaceWindowID> focusedWindow(std::int32_t pid);

    // Brings a window to the front with its application active, verified by reading both
    // back; the checkpoint runs before each raise and before the activation. The failure
    // carries the trace of the attempt as its detail.
    Task<void> raise(WorkspaceWindowID window, WorkspaceCheckpoint checkpoint);
    // The frontmost application and the window's application's focused window (by token).
    Task<WorkspaceWindowRaiseState> readRaiseState(WorkspaceWindowID window);
    // One raise action on the window; the result code, nonzero ones logged with the actions
    // the window offers.
    platform::AXError performRaise(const WorkspaceWindowID& window, const QString& requestID);
    // Runs on the main actor: asks the window's process to come to the front; the system's
    // acceptance, false when the process no longer runs.
    bool activateOwningApplication(const WorkspaceWindowID& window) const;
    // The wait between two reads of a raise.
    Task<void> stepPause() const;

    // Closing, live moves and single-window layout.

    // Presses the window's close button, as a user would, and watches until its element is
    // invalid: then the token is retired and kept among closedWindows(). Gives up after 60
    // waits of 50 ms (a save sheet, a user who cancelled, an application that does not answer).
    Task<void> close(WorkspaceWindowID window);
    // close of the retained token of a live-catalog window.
    Task<void> close(AccessibilityWindowIdentity identity) override;

    // One window of a live-move batch and the top-left origin it goes to.
    using WindowMove = std::pair<WorkspaceWindowID, WorkspacePoint>;
    // Writes the position of every window of the batch, then reads every frame back, timing
    // each step. No checks, waits or retries: the caller judges the frames. The first failure
    // ends the batch (logged with the trace and the stage it happened in).
    WorkspaceMoveObservation moveWindows(const std::vector<WindowMove>& moves, const QString& traceID,
                                         std::int64_t sequence);

    // Lays the catalog's window out into a cell of a single-window template on the screen that
    // holds most of it, through the verified placement; returns the frame it was left at.
    Task<WorkspaceRect> layoutWindow(WindowLayoutSelection selection, AccessibilityWindowIdentity identity);
    // The window's accessibility frame with the bounds the window server lists for its number.
    WindowLayoutObservation windowServerBounds(const WorkspaceWindowID& id, std::uint32_t windowServerID);
    // The placement's resize and move: the display state checked, then one write.
    Task<void> layoutResize(WorkspaceSize size, WorkspaceWindowID id);
    Task<void> layoutMove(WorkspacePoint point, WorkspaceWindowID id);

    const WorkspaceWindowAccessEnvironment& environment() const { return environment_; }

private:
    // Closing, live moves and single-window layout.
    Task<void> closeOnActor(WorkspaceWindowID window);
    Task<void> closeIdentityOnActor(AccessibilityWindowIdentity identity);
    // A verified close: the token is retired and remembered as closed by Sorvan.
    void retireClosedWindow(const WorkspaceWindowID& window);
    Task<WorkspaceRect> layoutWindowOnActor(WindowLayoutSelection selection, AccessibilityWindowIdentity identity);
    // The token of a layout request, once the window is known to be movable and resizable.
    WorkspaceWindowID layoutTarget(const AccessibilityWindowIdentity& identity);
    struct LayoutPlacement {
        WindowLayoutPlacement placement;
        QString requestID;  // ties the log lines of one layout together
    };
    // The placement into the cell on the screen that holds most of `current`, pinned to the
    // element's window-server window.
    LayoutPlacement layoutPlacement(const WorkspaceWindowID& id, const WindowLayoutSelection& selection,
                                    const WorkspaceRect& current, const std::vector<FinderWindowScreen>& screens);
    Task<void> layoutWriteOnActor(WorkspaceWindowID id, QString attribute, std::optional<platform::AccessibilityValue> value,
                                  L10n::Message operation, L10n::Message detail);

    struct RetainedElement {
        WorkspaceWindowID id;
        platform::AccessibilityElement element;
    };

    WorkspaceWindowAccess(const Executor& base, WorkspaceWindowAccessEnvironment environment);

    void requireOnActor(const char* operation) const;
    // Logs the error at error level and throws it.
    [[noreturn]] void fail(WorkspaceControlError error) const;
    WorkspaceControlError makeError(const L10n::Message& operation, const WorkspaceWindowID& id,
                                    const L10n::Message& detail) const;
    RetainedElement* retained(const WorkspaceWindowID& id);
    std::optional<QDateTime> launchDate(std::int32_t pid) const;
    std::int32_t issueToken(const WorkspaceApplication& application, std::int32_t pid);
    WorkspaceSpaceReadBatch newBatch() const;

    // The bodies of the asynchronous operations, run on the actor; other operations of the
    // actor await them directly.
    Task<WorkspaceRect> applyFrameOnActor(WorkspaceWindowID id, WorkspaceRect requested,
                                          std::optional<WorkspaceRect> current,
                                          std::optional<WorkspaceCheckpoint> checkpoint);
    Task<void> setFrameOnActor(WorkspaceWindowID id, WorkspaceRect requested);
    Task<void> verifyDisplayStateOnActor(WorkspaceWindowID id, std::optional<WorkspaceCheckpoint> checkpoint);
    void checkDisplayState(const WorkspaceWindowID& id);
    WorkspaceRect readFrame(const WorkspaceWindowID& id);
    void writeFrameAttribute(const WorkspaceWindowID& id, const QString& attribute,
                             const platform::AccessibilityValue& value);
    // The position and size values of a requested frame, made once for every write of it.
    std::pair<platform::AccessibilityValue, platform::AccessibilityValue> frameValues(const WorkspaceWindowID& id,
                                                                                      const WorkspaceRect& requested);
    // The write, after the display-state check when there is a checkpoint.
    Task<void> writeFrameAttributeChecked(WorkspaceWindowID id, QString attribute, platform::AccessibilityValue value,
                                          std::optional<WorkspaceCheckpoint> checkpoint);
    // Pauses and reads again while the last read is off position, for at most `passes` passes.
    Task<WorkspaceRect> pollPosition(WorkspaceWindowID id, WorkspaceRect requested, WorkspaceRect last, int passes);
    // Reads after a size write until the frame holds still; returns one more read.
    Task<WorkspaceRect> settleSize(WorkspaceWindowID id, WorkspaceSize requested);
    Task<void> pause(std::chrono::nanoseconds duration);

    WorkspaceWindowAccessEnvironment environment_;
    // By token: a token is issued once, so it names its entry.
    std::map<std::int32_t, RetainedElement> elements_;
    std::optional<std::int32_t> nextToken_ = 1;  // none once the last token has been issued
    std::unordered_map<WorkspaceWindowID, std::uint32_t, Hash> lastExactWindowIDs_;

    // Listing, inspection and discovery.
    struct RemoteProbe;
    std::optional<RemoteProbe> probeRemoteElement(const platform::AccessibilityElement& element,
                                                  const WorkspaceWindowID& processKey,
                                                  const std::set<std::uint32_t>& candidates,
                                                  const WorkspaceSpaceReadBatch& batch,
                                                  std::map<std::int64_t, int>& tally) const;
    std::set<std::uint32_t> discoveryCandidates(const WorkspaceWindowID& processKey,
                                                const std::vector<platform::AccessibilityElement>& known,
                                                const platform::Value::Array& descriptions,
                                                const WorkspaceSpaceReadBatch& batch) const;
    Task<std::optional<WorkspaceWindow>> windowOnActor(WorkspacePoint at);
    std::optional<WorkspaceWindow> windowOfHitElement(const platform::AccessibilityElement& element);
    // The window elements of one instance: its window list, then the main and focused windows
    // it does not list yet, then the windows found on other Spaces.
    std::vector<platform::AccessibilityElement> instanceWindowElements(const WorkspaceWindowID& processKey,
                                                                       std::exception_ptr& deferred,
                                                                       const CancellationProbe& cancelled);
    // Inspects a token for the listing; on failure, confirms or merges it into `deferred`.
    void listInspected(const WorkspaceWindowID& id, std::vector<WorkspaceWindow>& result, std::exception_ptr& deferred,
                       const char* logFormat);
    WorkspaceWindowMatch identityHints(const WorkspaceWindow& window);

    // Placement, presentation and raising.
    Task<WorkspaceRect> placeWindowOnActor(WorkspaceWindowID id, WorkspaceRect requested, WorkspaceCheckpoint checkpoint);
    // The writes of a placement that differ from the first read, then the reads back.
    Task<WorkspaceRect> writePlacement(WorkspaceWindowID id, WorkspaceRect requested, WorkspaceRect first,
                                       bool sizeSettable, std::optional<WorkspaceCheckpoint> guard, double start);
    // Reads after the placement writes until the frame holds still or matches the request.
    Task<WorkspaceRect> settlePlacement(WorkspaceWindowID id, WorkspaceRect requested);
    Task<void> setMinimizedOnActor(bool minimized, WorkspaceWindowID id, std::optional<WorkspaceCheckpoint> checkpoint);
    // Without a checkpoint: the form for the single-window layout.
    Task<void> preparePresentationOnActor(WorkspaceWindowID id, std::optional<WorkspaceCheckpoint> checkpoint);
    Task<void> unhideApplication(WorkspaceWindowID id);
    Task<void> raiseOnActor(WorkspaceWindowID window, WorkspaceCheckpoint checkpoint);
    Task<WorkspaceWindowRaiseState> readRaiseStateOnActor(WorkspaceWindowID window);
    // The token of a retained element of the process equal to `element`.
    std::optional<std::int32_t> retainedTokenOf(std::int32_t pid, const platform::AccessibilityElement& element) const;

    std::vector<WorkspaceWindowDisappearance> confirmedDisappearances_;
    std::unordered_set<WorkspaceWindowID, Hash> closedWindows_;
    std::unordered_map<WorkspaceWindowID, RemoteSearchProgress, Hash> remoteSearches_;
};

} // namespace sorvan
