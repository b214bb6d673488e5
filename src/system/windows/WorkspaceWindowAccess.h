#pragma once

#include "foundation/Actor.h"
#include "foundation/Geometry.h"
#include "foundation/Hash.h"
#include "model/AccessibilityWindowIdentity.h"
#include "model/WindowLayoutObservation.h"
#include "model/WindowLayoutSelection.h"
#include "platform/AccessibilityValue.h"
#include "system/windows/WorkspaceCheckpoint.h"
#include "system/windows/WorkspaceWindowAccessEnvironment.h"
#include "system/windows/WorkspaceWindowClosing.h"
#include "system/windows/WorkspaceWindowRaising.h"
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
// Synchronous operations run on the actor without suspending and must be called there (from
// another operation of the actor, or from outside through isolated()); elsewhere they throw
// std::logic_error. Asynchronous ones (Task) hop onto the actor themselves; while one waits
// (a pause, a checkpoint on the main actor) other operations run, so every step resolves its
// element again. Failures are WorkspaceControlError, logged where they are made (category
// "WorkspaceControl", error level) except the permission error. How each family of
// operations works lives in its own file: WorkspaceWindowAccess<Family>.cpp.
class WorkspaceWindowAccess final : public Actor,
                                    public WorkspaceWindowClosing,
                                    public WorkspaceWindowRaising,
                                    public std::enable_shared_from_this<WorkspaceWindowAccess> {
public:
    // base: the executor the actor's strand serialises on.
    static std::shared_ptr<WorkspaceWindowAccess> create(const Executor& base, WorkspaceWindowAccessEnvironment environment);

    // Runs body(*this) on the actor and resumes the caller on its own executor with the result
    // (default-constructible): `auto body = [&](WorkspaceWindowAccess& a) { ... };` then
    // `co_await access->isolated(std::move(body))` (the lambda named first: foundation/Task.h).
    template<class F>
        requires std::invocable<F&, WorkspaceWindowAccess&>
    auto isolated(F body)
    {
        return onActor([self = shared_from_this(), body = std::move(body)]() mutable { return body(*self); });
    }

    const WorkspaceWindowAccessEnvironment& environment() const { return environment_; }

    // Tokens.

    // The retained token of an equal element of the same process instance; the token of the
    // same window (by window-server number) whose retained element became invalid, rebound to
    // the new element; otherwise a new token. Fails only when the tokens are used up.
    WorkspaceWindowID windowID(const platform::AccessibilityElement& element, const WorkspaceApplication& application,
                               std::int32_t pid);
    // The token of a live-catalog window (same process instance, bundle identifier and
    // token); throws, without logging, when no such token is retained.
    WorkspaceWindowID retainedElement(const AccessibilityWindowIdentity& identity) const;
    // The token's element, after the permission check and the check that its process
    // instance still runs.
    platform::AccessibilityElement resolveElement(const WorkspaceWindowID& id);
    // The retained token of the process whose element equals `element`.
    std::optional<WorkspaceWindowID> retainedToken(std::int32_t pid, const platform::AccessibilityElement& element) const;
    // The token issued next (none once used up); it only moves forward.
    std::optional<std::int32_t> nextToken() const;
    void setNextToken(std::int32_t token);
    // The window-server number last established for a token.
    std::optional<std::uint32_t> lastExactWindowID(const WorkspaceWindowID& id) const;
    // Whether the token's process instance has ended (gone, terminated or relaunched; a
    // missing launch date on either side is not proof).
    bool isProcessGone(const WorkspaceWindowID& id) const;
    // The tokens among `ids` whose windows the window server does not list as their
    // process's, found in one read of its list, with no accessibility read: the cheap look
    // whether windows still exist. A token without an established window-server number, and
    // every token when the list cannot be read, counts as unlisted.
    std::vector<WorkspaceWindowID> unlistedWindows(const std::vector<WorkspaceWindowID>& ids) const;
    // Tokens whose windows are known to be gone.
    std::unordered_set<WorkspaceWindowID, Hash> closedWindows() const;

    // Attributes; `id` names the window in error texts.

    // A present value; absent, unreadable or failed is an error.
    platform::AccessibilityValue copyAttribute(const platform::AccessibilityElement& element, const QString& attribute,
                                               const WorkspaceWindowID& id);
    bool booleanAttribute(const platform::AccessibilityElement& element, const QString& attribute,
                          const WorkspaceWindowID& id);
    // None when unsupported or without value; other failures are errors.
    std::optional<platform::AccessibilityValue>
    optionalAttribute(const platform::AccessibilityElement& element, const QString& attribute, const WorkspaceWindowID& id);
    // False when the attribute is unsupported.
    bool isAttributeSettable(const platform::AccessibilityElement& element, const QString& attribute,
                             const WorkspaceWindowID& id);
    // Returns for success; any other code becomes the error, kept in rawAXError.
    // `operation` in a person's words ("move the window"); the code goes to the detail.
    void controlError(platform::AXError code, const WorkspaceWindowID& id, const QString& operation);
    // Throws the permission error (requiresAccessibilityPermission) without logging it.
    void requireAccessibilityTrust(const WorkspaceApplication& application);

    // Frames, in the global top-left space, and the display state before writes.

    WorkspaceRect frame(const WorkspaceWindowID& id, const platform::AccessibilityElement& element);
    // Writes the position, then the size (unless `current` has it already), polling and
    // settling between; returns the last frame read. With a checkpoint, every write is
    // preceded by verifyDisplayState.
    Task<WorkspaceRect> applyFrame(WorkspaceWindowID id, WorkspaceRect requested, std::optional<WorkspaceRect> current,
                                   std::optional<WorkspaceCheckpoint> checkpoint);
    // applyFrame without current frame or checkpoint; an error when the frame read back does
    // not match within the shared frame tolerance.
    Task<void> setFrame(WorkspaceWindowID id, WorkspaceRect requested);
    // Runs the checkpoint (if any) on the main actor, then requires that the window is not
    // minimised and its application not hidden.
    Task<void> verifyDisplayState(WorkspaceWindowID id, std::optional<WorkspaceCheckpoint> checkpoint);

    // Listing, inspection and discovery. Long synchronous operations take the caller's
    // cancellation as a probe (true once cancelled); an empty probe is never cancelled.
    using CancellationProbe = std::function<bool()>;

    // Where the search for windows on other Spaces stopped for one process instance.
    struct RemoteSearchProgress {
        std::uint64_t next = 0;  // the first remote element identifier not probed yet
        double lastAttempt = 0;  // clock uptime in seconds when the last search began

        friend bool operator==(const RemoteSearchProgress&, const RemoteSearchProgress&) = default;
    };

    // Everything known about one window, read in one pass; the first failed read other than
    // the minimised, hidden or window-server read ends it.
    WorkspaceWindow inspect(const WorkspaceWindowID& id);
    // The usable window under a point, found on the main actor; none without the permission,
    // over nothing, over Sorvan's own windows or over no regular application's window.
    Task<std::optional<WorkspaceWindow>> window(WorkspacePoint at);
    // Window elements of a process instance (its process key, token 0) on other Spaces and not
    // among `known`: a window found before comes back through the element it was found at, at
    // every call; the others are searched for where the last search stopped, within 0.25 s, at
    // most once per 2 s per instance. Each call forgets the elements of windows the window
    // server no longer lists for their process. Never fails.
    std::vector<platform::AccessibilityElement>
    discoverBackgroundWindows(const WorkspaceWindowID& processKey, const std::vector<platform::AccessibilityElement>& known,
                              const CancellationProbe& cancelled = {});
    std::optional<RemoteSearchProgress> remoteSearch(const WorkspaceWindowID& processKey) const;
    void setRemoteSearch(const WorkspaceWindowID& processKey, std::optional<RemoteSearchProgress> progress);
    // How many windows' remote elements are remembered, over every process instance.
    std::size_t rememberedRemoteElements() const;
    // Every window of the application's running instances (or the one with `pid`), inspected.
    // Failed windows are left out; one failure that is no confirmed disappearance is kept and
    // thrown when `requireComplete` is set or nothing could be listed.
    std::vector<WorkspaceWindow> windows(const WorkspaceApplication& application, std::optional<std::int32_t> pid,
                                         bool requireComplete, const CancellationProbe& cancelled = {});
    // The listed windows that are eligible by the listing rule (incomplete lists accepted).
    std::vector<WorkspaceWindow> eligibleWindows(const WorkspaceApplication& application,
                                                 std::optional<std::int32_t> pid,
                                                 const CancellationProbe& cancelled = {});
    // The complete list, kept by the member or the listing rule, identity hints read anew.
    std::vector<WorkspaceWindow> configurationWindows(const WorkspaceApplication& application,
                                                      std::optional<std::int32_t> pid, bool useMemberRule,
                                                      const CancellationProbe& cancelled = {});
    // What an inspection failure means: null when the window is confirmed gone (the token is
    // retired, the disappearance recorded), else `error` or a WorkspaceWindowReopenRequired.
    std::exception_ptr confirmDisappearance(const WorkspaceWindowID& id, std::exception_ptr error);
    // Whether a window whose read failed is gone, whatever the read's error: its process has
    // ended, Sorvan closed it, the failure proves it gone (confirmDisappearance), or neither its
    // application's window list nor the window server lists it any more. `windowNumber`: the
    // window-server number last read for it, used when the token has none. A read that fails
    // proves nothing. A window found gone this way has its token retired.
    bool isWindowGone(const WorkspaceWindowID& id, std::optional<std::uint32_t> windowNumber,
                      std::exception_ptr failure);
    // The recorded disappearances of one application process, handed out once.
    std::vector<WorkspaceWindowDisappearance> confirmedDisappearances(const WorkspaceApplication& application,
                                                                      std::int32_t pid);

    // Placement, presentation and raising.

    // Puts a window into a Scene tile: refuses a full-screen, minimised or immovable window,
    // writes what differs from its first frame read (in the order of placementWrites, which
    // keeps the window on the display of the request; each write after verifyDisplayState with
    // the checkpoint), reads back until the frame settles and returns
    // the frame seen last. A file-manager window whose origin and size differ goes through
    // applyFrame.
    Task<WorkspaceRect> placeWindow(WorkspaceWindowID id, WorkspaceRect requested, WorkspaceCheckpoint checkpoint);
    // Minimises or restores a window, after the checkpoint if any, and waits until it reports
    // that state.
    Task<void> setMinimized(bool minimized, WorkspaceWindowID id, std::optional<WorkspaceCheckpoint> checkpoint);
    // Unhides the window's application, then restores the window, each verified and each after
    // the checkpoint (if any). A state that cannot be read is refused before anything changes.
    Task<void> preparePresentation(WorkspaceWindowID id, std::optional<WorkspaceCheckpoint> checkpoint);
    // The retained token of the application's focused window; none (and nothing asked) when
    // no window of the process is retained.
    std::optional<WorkspaceWindowID> focusedWindow(std::int32_t pid);
    // Brings a window to the front with its application active, verified; the checkpoint runs
    // before each raise and the activation. A failure says its cause in words (a missing
    // permission, a closed window, a quit application) with the log code of the attempt's trace.
    Task<void> raise(WorkspaceWindowID window, WorkspaceCheckpoint checkpoint);
    // raise of the retained token of a live-catalog window, without checkpoint.
    Task<void> raise(AccessibilityWindowIdentity identity) override;
    // The frontmost application and the focused window of the window's application.
    Task<WorkspaceWindowRaiseState> readRaiseState(WorkspaceWindowID window);

    // Closing, live moves and single-window layout.

    // Presses the close button and watches until the element is invalid; the token is then
    // retired and kept among closedWindows(). Gives up after about three seconds.
    Task<void> close(WorkspaceWindowID window);
    // close of the retained token of a live-catalog window.
    Task<void> close(AccessibilityWindowIdentity identity) override;
    // One window of a live-move batch and the top-left origin it goes to.
    using WindowMove = std::pair<WorkspaceWindowID, WorkspacePoint>;
    // Writes every position, then reads every frame back, timing each step; no checks, waits
    // or retries. The first failure ends the batch, logged with its stage.
    WorkspaceMoveObservation moveWindows(const std::vector<WindowMove>& moves, const QString& traceID,
                                         std::int64_t sequence);
    // Lays a catalog window out into a template cell of the screen holding most of it,
    // through the verified placement; returns the frame it was left at.
    Task<WorkspaceRect> layoutWindow(WindowLayoutSelection selection, AccessibilityWindowIdentity identity);
    // The window's accessibility frame with the bounds the window server lists for its number.
    WindowLayoutObservation windowServerBounds(const WorkspaceWindowID& id, std::uint32_t windowServerID);
    // The layout's resize and move: the display state checked, then one write.
    Task<void> layoutResize(WorkspaceSize size, WorkspaceWindowID id);
    Task<void> layoutMove(WorkspacePoint point, WorkspaceWindowID id);

private:
    struct RetainedElement {
        WorkspaceWindowID id;
        platform::AccessibilityElement element;
    };

    WorkspaceWindowAccess(const Executor& base, WorkspaceWindowAccessEnvironment environment);

    void requireOnActor(const char* operation) const;
    RetainedElement* retained(const WorkspaceWindowID& id);
    std::optional<QDateTime> launchDate(std::int32_t pid) const;
    std::int32_t issueToken(const WorkspaceApplication& application, std::int32_t pid);
    // Tokens of a process instance, in token order, that are not in `seen`.
    std::vector<WorkspaceWindowID> retainedTokens(const WorkspaceWindowID& processKey,
                                                  const std::unordered_set<std::int32_t>& seen) const;
    // Takes a token whose window is gone out of the table and remembers it as closed.
    void retire(const WorkspaceWindowID& id);

    WorkspaceWindowAccessEnvironment environment_;
    std::map<std::int32_t, RetainedElement> elements_;  // by token: a token is issued once
    std::optional<std::int32_t> nextToken_ = 1;         // none once the last one is issued
    std::unordered_map<WorkspaceWindowID, std::uint32_t, Hash> lastExactWindowIDs_;
    std::vector<WorkspaceWindowDisappearance> confirmedDisappearances_;
    std::unordered_set<WorkspaceWindowID, Hash> closedWindows_;
    std::unordered_map<WorkspaceWindowID, RemoteSearchProgress, Hash> remoteSearches_;
    // Per process instance, the remote element identifier each window was found at: the search
    // goes on past it, so that a window found once would never be found again by searching.
    std::unordered_map<WorkspaceWindowID, std::map<std::uint32_t, std::uint64_t>, Hash> remoteElementsFound_;
};

} // namespace sorvan
