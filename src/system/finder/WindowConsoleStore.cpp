/*
 * Holds the list of Finder windows, its count state and a passing message, and changes them on the
 * main executor. A refresh reads the windows, the window-server inventory and the Finder process,
 * joins them and keeps the order already shown. Opening and closing share one coroutine, which
 * marks the window's number as busy, waits for a running refresh, acts, and adjusts the list
 * without a new read. The marks hold off new refreshes, so an older reading cannot overwrite that
 * adjustment. A timer clears each message unless a newer one has replaced it.
 */
#include "system/finder/WindowConsoleStore.h"

#include "foundation/CancellationError.h"
#include "foundation/Clock.h"
#include "foundation/Gate.h"
#include "foundation/Log.h"
#include "foundation/LogCategories.h"
#include "foundation/MainExecutor.h"
#include "localisation/L10n.h"
#include "localisation/ReadingTime.h"
#include "localisation/StringInterpolation.h"
#include "system/finder/CaughtErrorSnapshot.h"
#include "system/finder/FinderProcessResolving.h"
#include "system/finder/FinderScriptingReader.h"
#include "system/finder/FinderWindowClosing.h"
#include "system/finder/FinderWindowEnumerating.h"
#include "system/finder/FinderWindowOpening.h"
#include "system/finder/WindowServerInventoryProviding.h"

#include <algorithm>
#include <type_traits>
#include <variant>

namespace sorvan {

namespace {

// The first listed window whose verified identity is exactly this one.
std::vector<FinderWindowSnapshot>::iterator findMapped(std::vector<FinderWindowSnapshot>& windows,
                                                       const FinderWindowPreviewIdentity& identity)
{
    // A snapshot without a verified identity yields an empty optional, which equals no identity,
    // so it is passed over.
    return std::ranges::find_if(windows, [&](const FinderWindowSnapshot& snapshot) {
        return snapshot.previewIdentity() == identity;
    });
}

} // namespace

WindowConsoleStore::WindowConsoleStore(const MainExecutor& mainExecutor, Clock& clock,
                                       WindowConsoleStoreDependencies dependencies)
    : mainExecutor_(mainExecutor)
    , clock_(clock)
    , dependencies_(std::move(dependencies))
{
}

WindowConsoleStore::~WindowConsoleStore()
{
    messageDismissTask_.cancel();
    // Nobody may stay suspended on a store that is gone.
    for (const auto& waiter : refreshCompletionWaiters_)
        waiter->open();
}

Task<void> WindowConsoleStore::refresh()
{
    mainExecutor_.requireCurrent("WindowConsoleStore::refresh");
    // A refresh asked for while another runs, or while a window is being opened or closed, is
    // dropped and not queued. Otherwise a list read before a close took effect could bring the
    // closed window back.
    if (isRefreshing.value() || !openingWindowIDs.value().empty() || !closingWindowIDs.value().empty())
        co_return;
    // Keeps the store alive across the waits below, even if its owner lets go of it meanwhile.
    const auto self = shared_from_this();
    isRefreshing.set(true);
    // Only a Ready state hands its count on: Ready 4 becomes Refreshing with 4, while Degraded
    // becomes Refreshing with no previous count.
    std::optional<std::int64_t> previous;
    if (const auto* ready = std::get_if<WindowCountState::Ready>(&countState.value().cases()))
        previous = std::max<std::int64_t>(ready->count, 0);
    const WindowCountState before = countState.value();
    countState.set(WindowCountState::Refreshing{previous});

    std::optional<FinderEnumerationFailure> failure;
    // Held back and not rethrown in the handler, so that the state is restored and the waiters are
    // released first.
    std::exception_ptr cancellation;
    try {
        // The three reads run one after another, and the published list stays untouched until all
        // of them are done.
        std::vector<FinderWindowSnapshot> snapshots = co_await dependencies_.enumerator->enumerateWindows();
        // An unreadable window list or process is no failure of the read: the mapper puts it
        // into every window's join, and open and close refuse those windows.
        const auto inventory = co_await dependencies_.inventoryProvider->loadInventory();
        const auto finderProcess = co_await dependencies_.finderProcessResolver->resolve();
        // Taken before the move on the next line gives the snapshots away.
        const auto count = std::int64_t{std::ssize(snapshots)};
        auto ordered = orderLikeCurrentWindows(cgWindowMapper_.map(std::move(snapshots), inventory, finderProcess),
                                               windows.value());
        windows.set(std::move(ordered));
        lastEnumerationFailure.set(std::nullopt);
        countState.set(WindowCountState::Ready{count});
    } catch (const FinderEnumerationFailure& error) {
        // Already in the form that is published, so it is kept as it is; only other errors are
        // wrapped and logged below.
        failure = error;
    } catch (...) {
        if (isCancellation(std::current_exception()))
            cancellation = std::current_exception();
        else {
            // The cards show a read that failed, whatever failed in it, in words; the log has
            // its domain and code.
            failure = FinderEnumerationFailure(FinderEnumerationStage::enumerateBrowserWindows, std::nullopt,
                                               FinderEnumerationFailureCause::system(
                                                   caughtErrorSnapshot(std::current_exception())));
            logFinderEnumerationFailure(*failure);
        }
    }
    if (cancellation) {
        // Nothing was read: the count is what it was, not a refresh that never ends.
        countState.set(before);
        finishRefresh();
        std::rethrow_exception(cancellation);
    }
    // The windows read last stay listed; only the failure and the count state change.
    if (failure) {
        lastEnumerationFailure.set(failure);
        countState.set(WindowCountState::Degraded{failure->localizedMessage()});
    }
    finishRefresh();
}

// Clears the flag before opening the gates, so a resumed waiter finds no refresh running. The
// waiters are taken out of the member first, so one added while the loop runs goes into a new list
// and does not disturb the iteration.
void WindowConsoleStore::finishRefresh()
{
    isRefreshing.set(false);
    const auto waiters = std::exchange(refreshCompletionWaiters_, {});
    for (const auto& waiter : waiters)
        waiter->open();
}

Task<void> WindowConsoleStore::waitForRefreshCompletion()
{
    mainExecutor_.requireCurrent("WindowConsoleStore::waitForRefreshCompletion");
    if (!isRefreshing.value())
        co_return;
    // One gate per caller, shared between the list and this coroutine, so it outlives its removal
    // from the list. Nothing of the store is touched after the wait, and nothing here checks
    // whether another refresh has begun since.
    auto waiter = std::make_shared<Gate>();
    refreshCompletionWaiters_.push_back(waiter);
    co_await waiter->wait();
}

// Keeps known windows in their present order and appends new ones in the order they were read.
// With 3, 1, 2 shown and 2, 4, 1 read, 3 is skipped as gone, 1 and 2 are taken in turn, and the
// remaining 4 follows: 1, 2, 4. The contents come from the fresh reading; the current list gives
// only the order.
std::vector<FinderWindowSnapshot> WindowConsoleStore::orderLikeCurrentWindows(
    std::vector<FinderWindowSnapshot> fresh, const std::vector<FinderWindowSnapshot>& current)
{
    std::vector<FinderWindowSnapshot> result;
    result.reserve(fresh.size());
    for (const FinderWindowSnapshot& known : current) {
        const auto match = std::ranges::find(fresh, known.sourceWindowID, &FinderWindowSnapshot::sourceWindowID);
        if (match == fresh.end())
            continue;
        result.push_back(std::move(*match));
        // The entry has been moved from; left in place, it could be found again or appended below
        // as a hollow duplicate.
        fresh.erase(match);
    }
    std::ranges::move(fresh, std::back_inserter(result));
    return result;
}

// Writes a new frame into the listed window with this identity and returns the changed snapshot,
// or nothing if no listed window has it. No window is moved here; only the stored bounds change.
std::optional<FinderWindowSnapshot> WindowConsoleStore::updateMappedWindowBounds(
    const FinderWindowPreviewIdentity& identity, const WorkspaceRect& frame)
{
    mainExecutor_.requireCurrent("WindowConsoleStore::updateMappedWindowBounds");
    auto listed = windows.value();
    const auto match = findMapped(listed, identity);
    if (match == listed.end())
        return std::nullopt;
    // The iterator belongs to the copy, so the position is what carries over to the real list. It
    // stays valid because nothing suspends between the copy and the change.
    const auto position = static_cast<std::size_t>(match - listed.begin()); // never negative: match is in listed
    // Relies on a verified identity going along with a mapping that holds a window; the pointer is
    // not checked.
    WindowServerWindow window = *match->cgWindowMapping.mappedWindow();
    window.bounds = WindowServerBounds{frame.minX(), frame.minY(), frame.width(), frame.height()};
    std::optional<FinderWindowSnapshot> updated;
    windows.modify([&](std::vector<FinderWindowSnapshot>& all) {
        FinderWindowSnapshot& snapshot = all[position];
        snapshot.cgWindowMapping = FinderCGWindowMappingState::Mapped{window};
        updated = snapshot;
    });
    return updated;
}

Task<void> WindowConsoleStore::openWindow(FinderWindowSnapshot snapshot)
{
    // The snapshot is passed by value into the coroutine's own frame, so the caller's copy need
    // not outlive the call.
    return controlWindow(std::move(snapshot), FinderWindowControlOperation::open);
}

Task<void> WindowConsoleStore::closeWindow(FinderWindowSnapshot snapshot)
{
    return controlWindow(std::move(snapshot), FinderWindowControlOperation::close);
}

Task<void> WindowConsoleStore::controlWindow(FinderWindowSnapshot snapshot, FinderWindowControlOperation operation)
{
    mainExecutor_.requireCurrent("WindowConsoleStore::openWindow/closeWindow");
    const bool opening = operation == FinderWindowControlOperation::open;
    const std::int64_t id = snapshot.sourceWindowID;
    // A second request for the same window is dropped while the first is under way, be it to open
    // or to close. Requests for different windows may overlap.
    if (openingWindowIDs.value().contains(id) || closingWindowIDs.value().contains(id))
        co_return;

    const auto identity = snapshot.previewIdentity();
    // Refused before the window is marked as busy, so there is no mark to take back on this way
    // out.
    if (!identity) {
        const QString status = previewIdentityStatusText(snapshot);
        const FinderWindowControlFailure refused(id, operation, FinderWindowControlFailureCause::IdentityUnavailable{status});
        lastWindowControlFailure.set(refused);
        // The mapping's window and process numbers go to the log; a person reads what to do.
        logError(lcFinderControl(), "Finder window %1 refused windowID=%2 detail=%3", opening ? "open" : "close", id,
                 logPrivate(refused.localizedMessage()));
        const QString name = windowDisplayName(snapshot);
        const QString shown = refused.shownMessage();
        showMessage(Message::Style::error, opening ? L10n::message("无法安全打开「", name, "」：", shown)
                                                   : L10n::message("无法安全关闭「", name, "」：", shown));
        co_return;
    }

    const auto self = shared_from_this();
    // A reference into the store, valid across the waits because self holds the store.
    auto& underWay = opening ? openingWindowIDs : closingWindowIDs;
    // Set before the first wait: from here on a new refresh returns at once and a repeated request
    // for this window is dropped.
    underWay.modify([id](std::set<std::int64_t>& ids) { ids.insert(id); });
    std::optional<FinderWindowControlFailure> failure;
    try {
        // A refresh begun earlier may still publish a list read before this action. Waiting lets
        // it finish first, and the mark set above keeps another from starting.
        co_await waitForRefreshCompletion();
        // The inner handler keeps a control failure as it came, with its own cause. Anything else,
        // including an error from the wait, reaches the outer one.
        try {
            if (opening)
                co_await dependencies_.windowOpener->open(*identity);
            else
                co_await dependencies_.windowCloser->close(*identity);
        } catch (const FinderWindowControlFailure& error) {
            failure = error;
        }
    } catch (...) {
        // A cancelled action shows no message and leaves the last failure alone. Its mark must
        // still go, or refreshes would be turned away from then on.
        if (isCancellation(std::current_exception())) {
            underWay.modify([id](std::set<std::int64_t>& ids) { ids.erase(id); });
            throw;
        }
        // Shown as this action's failure, like any refusal of the file manager.
        failure = FinderWindowControlFailure(
            id, operation, FinderWindowControlFailureCause::AppleEvent{caughtErrorSnapshot(std::current_exception())});
    }

    const QString name = windowDisplayName(snapshot);
    if (failure) {
        lastWindowControlFailure.set(failure);
        logError(lcFinderControl(), "Finder window %1 failed windowID=%2 detail=%3", opening ? "open" : "close", id,
                 logPrivate(failure->localizedMessage()));
        const QString reason = failure->shownMessage();
        showMessage(Message::Style::error, opening ? L10n::message("无法打开「", name, "」：", reason)
                                                   : L10n::message("无法关闭「", name, "」：", reason));
    } else if (opening) {
        // The window is looked up again, since the list may have changed during the waits. If it
        // is still listed, it is marked as not minimized without a new read; if not, the list
        // stays as it is. No success message is shown for opening.
        auto listed = windows.value();
        const auto match = findMapped(listed, *identity);
        if (match != listed.end()) {
            const auto position = static_cast<std::size_t>(match - listed.begin());
            windows.modify([&](std::vector<FinderWindowSnapshot>& all) {
                all[position].minimized = FinderMetadataState<bool>::available(false);
            });
        }
        lastWindowControlFailure.set(std::nullopt);
    } else {
        lastWindowControlFailure.set(std::nullopt);
        // Removes by source number, not by identity, so an entry whose mapping has changed
        // meanwhile goes too.
        windows.modify([id](std::vector<FinderWindowSnapshot>& all) {
            std::erase_if(all, [id](const FinderWindowSnapshot& listed) { return listed.sourceWindowID == id; });
        });
        // Counted from the shortened list, whatever state stood before: with 5 windows listed,
        // closing one gives Ready 4.
        countState.set(WindowCountState::Ready{std::int64_t{std::ssize(windows.value())}});
        showMessage(Message::Style::success, L10n::message("已关闭「", name, "」"));
    }
    // Reached after success and after a shown failure alike, once the list is up to date, so a
    // refresh may start again.
    underWay.modify([id](std::set<std::int64_t>& ids) { ids.erase(id); });
}

void WindowConsoleStore::setWindowControlStatePollingActive(bool active)
{
    isWindowControlStatePollingActive.set(active);
}

QString WindowConsoleStore::windowDisplayName(const FinderWindowSnapshot& snapshot)
{
    // Both a name that could not be had and an empty one fall back to the general label.
    if (const QString* name = snapshot.name.value(); name && !name->isEmpty())
        return *name;
    return L10n::text(L10n::message("Finder 窗口"));
}

// Puts into words why a snapshot has no preview identity, for the refusal in controlWindow. The
// last branch takes whatever mapping case is not named above it, so a case added later would get
// that text without a compile error.
QString WindowConsoleStore::previewIdentityStatusText(const FinderWindowSnapshot& snapshot)
{
    const std::int64_t id = snapshot.sourceWindowID;
    return std::visit(
        [id](const auto& mapping) -> QString {
            using Case = std::decay_t<decltype(mapping)>;
            using State = FinderCGWindowMappingState;
            if constexpr (std::is_same_v<Case, State::Mapped>)
                return L10n::text(L10n::message("预览身份状态异常：CG 映射存在但未生成预览身份"));
            else if constexpr (std::is_same_v<Case, State::NotFound>)
                return L10n::text(
                    L10n::message("CG 清单中没有 Finder ID ", id, " 对应的窗口；Finder PID ", mapping.expectedFinderPID));
            else if constexpr (std::is_same_v<Case, State::OwnerPIDMismatch>)
                return L10n::text(L10n::message("CGWindowID ", mapping.candidate.cgWindowID, " 的 ownerPID 为 ",
                                                mapping.candidate.ownerPID, "，不是 Finder PID ",
                                                mapping.expectedFinderPID));
            else if constexpr (std::is_same_v<Case, State::DuplicateCandidates>)
                return L10n::text(L10n::message("Finder ID ", id, " 对应 ",
                                                std::int64_t{std::ssize(mapping.candidates)},
                                                " 个 CG 候选；Finder PID ", mapping.expectedFinderPID));
            else if constexpr (std::is_same_v<Case, State::InventoryUnavailable>)
                return mapping.failure.localizedMessage();
            else
                return L10n::text(L10n::message("尚未建立 Finder ID、CGWindowID 与 Finder PID 的映射"));
        },
        snapshot.cgWindowMapping.cases());
}

std::chrono::milliseconds WindowConsoleStore::messageLifetime(const Message& message)
{
    return L10n::readingTime(message.content, message.style == Message::Style::error);
}

// Replaces the message shown, if there is one, and starts its timer afresh. Raising the generation
// gives the new timer a number of its own, which marks earlier timers as outdated.
void WindowConsoleStore::showMessage(Message::Style style, L10n::Message content)
{
    messageDismissTask_.cancel();
    ++messageGeneration_;
    const Message shown{style, std::move(content)};
    message.set(shown);
    // The timer gets a weak pointer, so a pending message does not keep the store alive. The clock
    // goes by reference and must outlive the task.
    messageDismissTask_ = spawn(mainExecutor_.executor(), dismissMessageLater(weak_from_this(), clock_, messageHold_,
                                                                              messageLifetime(shown), messageGeneration_));
}

Task<void> WindowConsoleStore::dismissMessageLater(std::weak_ptr<WindowConsoleStore> store, Clock& clock,
                                                   std::shared_ptr<DismissalHold> hold,
                                                   std::chrono::milliseconds lifetime, std::uint64_t generation)
{
    try {
        // The lifetime runs out first; only then does a hold on the message delay its removal
        // further.
        co_await clock.sleep(lifetime);
        co_await DismissalHold::waitUntilReleased(std::move(hold), clock, messageGrace);
    } catch (const CancellationError&) {
        // A newer message took over; it clears itself.
        co_return;
    }
    // A sleep whose end was already queued cannot be cancelled: a newer message must outlive it.
    const auto alive = store.lock();
    // If message 7 is replaced by message 8 just as its sleep ends, its timer finds 8 here and
    // leaves the new text alone. A store already gone gives a null pointer, and nothing happens.
    if (alive && alive->messageGeneration_ == generation)
        alive->message.set(std::nullopt);
}

} // namespace sorvan
