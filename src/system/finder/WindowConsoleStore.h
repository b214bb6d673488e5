#pragma once

#include "foundation/Geometry.h"
#include "foundation/MainExecutor.h"
#include "foundation/DismissalHold.h"
#include "foundation/Message.h"
#include "foundation/Observable.h"
#include "foundation/Task.h"
#include "foundation/TaskHandle.h"
#include "model/FinderWindowPreviewIdentity.h"
#include "system/finder/FinderCGWindowMapper.h"
#include "system/finder/FinderEnumerationFailure.h"
#include "system/finder/FinderWindowControlFailure.h"
#include "system/finder/FinderWindowSnapshot.h"
#include "system/finder/WindowCountState.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace sorvan {

class Clock;
class FinderProcessResolving;
class FinderWindowClosing;
class FinderWindowEnumerating;
class FinderWindowMaximizing;
class FinderWindowMinimizing;
class FinderWindowOpening;
class Gate;
class ScreenCapturePermissionAuthorizing;
class WindowPreviewCapturing;
class WindowServerInventoryProviding;

// What the store reads the file manager's windows with and acts on them through. The store
// holds the preview capturer, the permission authoriser, the minimiser and the maximiser
// without calling them: previews come through the overview's scheduler, and the drawer only
// opens and closes windows.
struct WindowConsoleStoreDependencies {
    std::shared_ptr<FinderWindowEnumerating> enumerator;
    std::shared_ptr<WindowServerInventoryProviding> inventoryProvider;
    std::shared_ptr<FinderProcessResolving> finderProcessResolver;
    std::shared_ptr<WindowPreviewCapturing> previewCapturer;
    std::shared_ptr<ScreenCapturePermissionAuthorizing> screenCapturePermissionAuthorizer;
    std::shared_ptr<FinderWindowOpening> windowOpener;
    std::shared_ptr<FinderWindowClosing> windowCloser;
    std::shared_ptr<FinderWindowMinimizing> windowMinimizer;
    std::shared_ptr<FinderWindowMaximizing> windowMaximizer;
};

// The model of the drawer's file-manager cards: the file manager's browser windows in a
// stable order, their count, the last failed read, and opening and closing one window with
// its outcome message. Main actor only; no operation throws (a failure becomes state), and
// a cancelled operation leaves no refresh or window action marked as under way.
class WindowConsoleStore final : public std::enable_shared_from_this<WindowConsoleStore> {
public:
    struct Message {
        enum class Style { success, error };
        Style style = Style::success;
        L10n::Message content;
        friend bool operator==(const Message&, const Message&) = default;
    };

    // How long an outcome message stays after it was shown (see L10n::readingTime), and
    // then for as long as the pointer rests on it.
    static std::chrono::milliseconds messageLifetime(const Message& message);
    static constexpr std::chrono::seconds messageGrace{1};

    WindowConsoleStore(const MainExecutor& mainExecutor, Clock& clock, WindowConsoleStoreDependencies dependencies);
    ~WindowConsoleStore();

    WindowConsoleStore(const WindowConsoleStore&) = delete;
    WindowConsoleStore& operator=(const WindowConsoleStore&) = delete;

    // Reads the windows again and publishes them, windows already listed keeping their
    // places. Does nothing while a refresh, an open or a close is under way.
    Task<void> refresh();
    // Returns once no refresh is under way; waiters resume in the order they came.
    Task<void> waitForRefreshCompletion();
    // Gives the listed window with that verified identity the frame as its window-server
    // bounds; none when no listed window has that identity.
    std::optional<FinderWindowSnapshot> updateMappedWindowBounds(const FinderWindowPreviewIdentity& identity,
                                                                 const WorkspaceRect& frame);
    // Brings the window to the front, or closes it. A window without a verified
    // window-server identity is refused at once and the file manager is not contacted.
    Task<void> openWindow(FinderWindowSnapshot snapshot);
    Task<void> closeWindow(FinderWindowSnapshot snapshot);
    void setWindowControlStatePollingActive(bool active);

    Observable<WindowCountState> countState;
    Observable<std::vector<FinderWindowSnapshot>> windows;
    Observable<std::optional<FinderEnumerationFailure>> lastEnumerationFailure;
    Observable<bool> isRefreshing{false};
    Observable<bool> isWindowControlStatePollingActive{false};
    Observable<std::set<std::int64_t>> openingWindowIDs;
    Observable<std::set<std::int64_t>> closingWindowIDs;
    Observable<std::optional<FinderWindowControlFailure>> lastWindowControlFailure;
    Observable<std::optional<Message>> message;
    // While the pointer rests on the message, it stays.
    void holdMessage(bool held) { messageHold_->setHeld(held); }

    // The fresh list in the current list's order, windows that appeared at the end.
    static std::vector<FinderWindowSnapshot> orderLikeCurrentWindows(std::vector<FinderWindowSnapshot> fresh,
                                                                     const std::vector<FinderWindowSnapshot>& current);
    // The window's name, or the generic name when it has none.
    static QString windowDisplayName(const FinderWindowSnapshot& snapshot);
    // Why the window has no verified window-server identity, as display text.
    static QString previewIdentityStatusText(const FinderWindowSnapshot& snapshot);

private:
    Task<void> controlWindow(FinderWindowSnapshot snapshot, FinderWindowControlOperation operation);
    void finishRefresh();
    void showMessage(Message::Style style, L10n::Message content);
    static Task<void> dismissMessageLater(std::weak_ptr<WindowConsoleStore> store, Clock& clock,
                                          std::shared_ptr<DismissalHold> hold, std::chrono::milliseconds lifetime,
                                          std::uint64_t generation);

    // A copy: the caller's MainExecutor may be a temporary.
    const MainExecutor mainExecutor_;
    Clock& clock_;
    WindowConsoleStoreDependencies dependencies_;
    FinderCGWindowMapper cgWindowMapper_;
    std::vector<std::shared_ptr<Gate>> refreshCompletionWaiters_;
    TaskHandle<void> messageDismissTask_;
    // Counts the messages shown; a dismissal clears only the one it was started for.
    std::uint64_t messageGeneration_ = 0;
    std::shared_ptr<DismissalHold> messageHold_ = std::make_shared<DismissalHold>();
};

} // namespace sorvan
