/*
 * Raises or closes the window behind an application card and reports the outcome. Each action
 * enters a fresh token under the window's ID in a map of its own, awaits the platform call,
 * records or clears the last failure, shows a message and refreshes the lists before the token
 * goes. The entry marks the action as running and turns away a second press; the token tells a
 * resumed coroutine whether the entry is still its own.
 */
#include "overview/OverviewStore.h"

#include "foundation/CancellationError.h"
#include "foundation/Log.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "overview/OverviewApplicationActivating.h"
#include "overview/OverviewApplicationClosing.h"
#include "system/finder/CaughtErrorSnapshot.h"

#include <algorithm>

namespace sorvan {

namespace {

// The window title, or the application's name when the window has none.
QString displayName(const OverviewApplicationCard& card)
{
    return card.windowTitle.isEmpty() ? card.applicationName : card.windowTitle;
}

// Sorts the exception by rethrowing it: a WorkspaceControlError is passed on as it is, anything
// else becomes an unexpected failure with a snapshot of the error. The pointer must hold an
// exception, which std::rethrow_exception requires.
OverviewWindowActionFailure actionFailure(OverviewWindowActionFailure::Action action, const std::exception_ptr& error)
{
    try {
        std::rethrow_exception(error);
    } catch (const WorkspaceControlError& control) {
        return OverviewWindowActionFailure::control(action, control);
    } catch (...) {
    }
    return OverviewWindowActionFailure::unexpected(action, caughtErrorSnapshot(error));
}

// Finding the ID is not enough: after an await, the entry under it may belong to another run.
bool holdsToken(const std::unordered_map<LiveWindowID, QUuid, Hash>& operations, const LiveWindowID& windowID,
                const QUuid& token)
{
    const auto entry = operations.find(windowID);
    return entry != operations.end() && entry->second == token;
}

// Returns a copy, so a caller can go on using the card after an await during which the list may
// have changed.
std::optional<OverviewApplicationCard> listedCard(const std::vector<OverviewApplicationCard>& cards,
                                                  const LiveWindowID& windowID)
{
    const auto card = std::ranges::find(cards, windowID, &OverviewApplicationCard::id);
    if (card == cards.end())
        return std::nullopt;
    return *card;
}

} // namespace

Task<void> OverviewStore::raise(OverviewApplicationCard card)
{
    requireMainActor("OverviewStore::raise");
    const auto self = shared_from_this();
    const LiveWindowID id = card.id;
    // Only another raise of this window is turned away here; closes are tracked in a separate map,
    // so the two do not block each other.
    if (applicationOperations.value().contains(id))
        co_return;
    // The view's copy may be outdated: the listed card decides.
    const std::optional<OverviewApplicationCard> current = listedCard(allApplicationCards.value(), id);
    if (!current || isLayoutInProgress(*current) || !raiseAvailability(*current).isEnabled())
        co_return;

    const QUuid token = QUuid::createUuid();
    // Entered before the first suspension, so that a second press arriving during the await finds
    // it.
    applicationOperations.modify([&](auto& operations) { operations[id] = token; });
    const std::shared_ptr<OverviewApplicationActivating> activator = applicationActivator_;
    // C++ allows no co_await inside a catch handler. The exception is carried out as a pointer, so
    // that the failure path can share the awaited refresh at the end.
    std::exception_ptr error;
    try {
        co_await activator->activate(id);
    } catch (...) {
        error = std::current_exception();
    }

    // If the window left the list while the raise ran, nothing is reported and no refresh follows;
    // only the token is released.
    if (!holdsToken(applicationOperations.value(), id, token) || !listedCard(allApplicationCards.value(), id)) {
        finishOperation(id, token, applicationOperations);
        co_return;
    }
    const QString name = displayName(*current);
    if (!error) {
        // The failures are keyed by window alone, so a successful raise also clears a failure left
        // by a close.
        lastActionFailures.modify([&](auto& failures) { failures.erase(id); });
        // A minimised window's card restores it: that is what was done.
        showMessage(current->isMinimized ? L10n::message("已还原「", name, "」") : L10n::message("已置前「", name, "」"),
                    Message::Style::success);
    } else {
        // A click on a minimised window's card restores it: that is what failed.
        using Action = OverviewWindowActionFailure::Action;
        const Action action = current->isMinimized ? Action::restore : Action::bringToFront;
        const OverviewWindowActionFailure failure = actionFailure(action, error);
        lastActionFailures.modify([&](auto& failures) { failures.insert_or_assign(id, failure); });
        logError(lcWorkspaceControl(), "overview raise failed window=%1 detail=%2",
                 id.rawValue.toString(QUuid::WithoutBraces).toUpper(), failure.logText());
        showMessage(action == Action::restore ? L10n::message("无法还原「", name, "」：", failure.reasonText())
                                              : L10n::message("无法置前「", name, "」：", failure.reasonText()),
                    Message::Style::error);
    }
    co_await refreshThenFinishOperation(id, token, applicationOperations);
}

Task<void> OverviewStore::close(OverviewApplicationCard card)
{
    requireMainActor("OverviewStore::close");
    const auto self = shared_from_this();
    const std::shared_ptr<OverviewApplicationClosing> closer = applicationCloser_;
    const LiveWindowID id = card.id;
    // The closer may be absent; the call then ends without a message.
    if (!closer || applicationCloseOperations.value().contains(id))
        co_return;
    // A window no longer listed ends the call before a token exists, so there is nothing to undo.
    const std::optional<OverviewApplicationCard> current = listedCard(allApplicationCards.value(), id);
    if (!current || isLayoutInProgress(*current) || !closeAvailability(*current).isEnabled())
        co_return;

    const QUuid token = QUuid::createUuid();
    applicationCloseOperations.modify([&](auto& operations) { operations[id] = token; });
    std::exception_ptr error;
    try {
        co_await closer->close(id);
    } catch (...) {
        error = std::current_exception();
    }

    // A closed window leaves the list: unlike a raise, its success is reported all the same.
    if (!holdsToken(applicationCloseOperations.value(), id, token)) {
        finishOperation(id, token, applicationCloseOperations);
        co_return;
    }
    // current is a copy from before the close, so the name is still at hand when the window has
    // gone from the list.
    const QString name = displayName(*current);
    if (!error) {
        lastActionFailures.modify([&](auto& failures) { failures.erase(id); });
        showMessage(L10n::message("已关闭「", name, "」"), Message::Style::success);
    } else {
        const OverviewWindowActionFailure failure = actionFailure(OverviewWindowActionFailure::Action::close, error);
        lastActionFailures.modify([&](auto& failures) { failures.insert_or_assign(id, failure); });
        logError(lcWorkspaceControl(), "overview close failed window=%1 detail=%2",
                 id.rawValue.toString(QUuid::WithoutBraces).toUpper(), failure.logText());
        showMessage(L10n::message("无法关闭「", name, "」：", failure.reasonText()), Message::Style::error);
    }
    co_await refreshThenFinishOperation(id, token, applicationCloseOperations);
}

// operations is held by reference across a suspension. Both callers pass a member of this store,
// which self keeps alive until the coroutine ends.
Task<void> OverviewStore::refreshThenFinishOperation(LiveWindowID windowID, QUuid token,
                                                     Observable<std::unordered_map<LiveWindowID, QUuid, Hash>>& operations)
{
    const auto self = shared_from_this();
    std::optional<LiveProcessIdentitySet> everything;
    try {
        co_await refresh(true, std::move(everything));
    } catch (const CancellationError&) {
        // The calling task was cancelled during the refresh: the button must not stay running.
        finishOperation(windowID, token, operations);
        throw;
    }
    // Released only after the refresh, so a new press is still turned away while the lists reload.
    finishOperation(windowID, token, operations);
}

void OverviewStore::finishOperation(const LiveWindowID& windowID, const QUuid& token,
                                    Observable<std::unordered_map<LiveWindowID, QUuid, Hash>>& operations)
{
    // Only the run's own entry is erased. If run A finds run B's token under the ID, B stays
    // marked as running; a repeated call does nothing.
    if (holdsToken(operations.value(), windowID, token))
        operations.modify([&](auto& entries) { entries.erase(windowID); });
}

} // namespace sorvan
