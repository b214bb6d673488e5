/*
 * Carries out a chosen layout for an application or Finder window. The two entry methods look the
 * window up again in the store's current lists, check that layout is enabled and hand a target and
 * title to performLayout. That method lists the target as busy, waits for running refreshes, asks
 * the controller to place the window and then reports success or failure. Both outcomes pass
 * through finishLayout, which releases the target and lets postponed notification work go on.
 */
#include "overview/OverviewStore.h"

#include "foundation/AwaitCompletion.h"
#include "foundation/CancellationError.h"
#include "foundation/Gate.h"
#include "foundation/Log.h"
#include "foundation/TaskHandle.h"
#include "layout-picker/controller/WindowLayoutControlling.h"
#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"
#include "system/finder/WindowConsoleStore.h"

#include <algorithm>

namespace sorvan {

namespace {

// Holds the gate by shared pointer in its own frame, so the gate lives until it has opened and the
// callback has run.
Task<void> openedThenTell(std::shared_ptr<Gate> gate, std::function<void(bool)> done)
{
    co_await gate->wait();
    done(true);
}

// Waits for the gate without ending early on cancellation: the layout checks for it once the
// refreshes are over, so that it never overlaps one.
Task<void> waitThroughCancellation(const Executor& executor, std::shared_ptr<Gate> gate)
{
    // The gate is awaited in a separately spawned task, which reports back through the callback
    // once the gate opens.
    std::function<void(std::function<void(bool)>)> start = [executor, gate](std::function<void(bool)> done) {
        spawn(executor, openedThenTell(gate, std::move(done)));
    };
    co_await awaitCompletion<bool>(std::move(start));
}

QString finderWindowTitle(const FinderWindowSnapshot& window)
{
    if (const QString* name = window.name.value())
        return *name;
    return L10n::text(L10n::Message(QStringLiteral("Finder 窗口")));
}

} // namespace

Task<void> OverviewStore::layoutApplicationWindow(OverviewApplicationCard card, WindowLayoutSelection selection)
{
    requireMainActor("OverviewStore::layoutApplicationWindow");
    // Keeps the store alive across the suspensions below, even if its other owners let go.
    const auto self = shared_from_this();
    // The card passed in may be older than the store's list, so the id is looked up and the
    // current entry decides.
    const auto& cards = allApplicationCards.value();
    const auto current = std::ranges::find(cards, card.id, &OverviewApplicationCard::id);
    if (current == cards.end() || !layoutActionState(*current).isEnabled() || !current->accessibilityIdentity)
        co_return;
    // Copied before the wait, because a refresh may replace the list that current points into.
    const QString title = current->windowTitle.isEmpty() ? current->applicationName : current->windowTitle;
    co_await performLayout(std::move(selection), WindowLayoutTarget::application(*current->accessibilityIdentity),
                           title);
}

Task<void> OverviewStore::layoutFinderWindow(FinderWindowSnapshot window, WindowLayoutSelection selection)
{
    requireMainActor("OverviewStore::layoutFinderWindow");
    const auto self = shared_from_this();
    const std::optional<FinderWindowPreviewIdentity> identity = window.previewIdentity();
    if (!identity)
        co_return;
    // Windows are matched by preview identity, which was checked above to be present, so a listed
    // window without one cannot match.
    const auto& windows = allFinderWindows.value();
    const auto current = std::ranges::find_if(
        windows, [&](const FinderWindowSnapshot& listed) { return listed.previewIdentity() == identity; });
    if (current == windows.end() || !finderLayoutActionState(*current).isEnabled())
        co_return;
    const QString title = finderWindowTitle(*current);
    co_await performLayout(std::move(selection), WindowLayoutTarget::finder(*identity), title);
}

Task<void> OverviewStore::performLayout(WindowLayoutSelection selection, WindowLayoutTarget target, QString title)
{
    requireMainActor("OverviewStore::performLayout");
    const auto self = shared_from_this();
    // A local copy keeps the controller alive until the placement ends.
    const std::shared_ptr<WindowLayoutControlling> controller = windowLayoutController_;
    // A second request for a target already being laid out ends here with no message, leaving the
    // first one in charge.
    if (!controller || layoutOperations.value().contains(target))
        co_return;
    // Must come before the first wait: the listed target is what holds back new refreshes and
    // other actions on this window.
    layoutOperations.modify([&](auto& operations) { operations.insert(target); });
    if (onWindowLayoutActivityChange_)
        onWindowLayoutActivityChange_(true);

    // The error is carried out of the handler and dealt with below, since a coroutine cannot await
    // inside a catch block and the clean-up should sit in one place.
    std::exception_ptr failure;
    WorkspaceRect reached;
    try {
        // While the target is listed no refresh or notification update starts, so once the
        // running ones are over nothing overlaps the placement.
        if (activeRefreshCount_ >= 1) {
            auto waiter = std::make_shared<Gate>();
            enqueueRefreshCompletionWaiter(waiter);
            co_await waitThroughCancellation(mainActor_.executor(), waiter);
        }
        // Cancellation that arrived during the wait takes effect here, before the window is
        // touched, and then follows the failure path so the target is still released.
        co_await checkCancellation();
        // Finder windows have a second store with refreshes of its own, which must be over as
        // well.
        if (std::holds_alternative<WindowLayoutTarget::Finder>(target.cases())) {
            const std::shared_ptr<WindowConsoleStore> finderStore = finderStore_;
            co_await finderStore->waitForRefreshCompletion();
        }
        reached = co_await controller->place(selection, target);
    } catch (...) {
        failure = std::current_exception();
    }

    if (failure) {
        const WindowLayoutFailure layoutFailure = WindowLayoutFailure::fromError(failure);
        // Overwrites the failure of an earlier attempt, so the mark shows the latest reason.
        layoutFailures.modify([&](auto& failures) { failures.insert_or_assign(target, layoutFailure); });
        logNotice(lcWorkspaceControl(), "layout failed error=%1", layoutFailure.loggedMessage());
        showMessage(L10n::message("无法完成「", title, "」的布局：", layoutFailure.message()), Message::Style::error);
        finishLayout(target);
        co_return;
    }
    try {
        co_await updateLayoutBounds(target, reached);
    } catch (const CancellationError&) {
        // The window is placed; only its frame in the overview waits for the next refresh.
    }
    // Success clears the mark an earlier failed attempt left on this target.
    layoutFailures.modify([&](auto& failures) { failures.erase(target); });
    showMessage(L10n::message("已调整「", title, "」：", selection.layoutTemplate.title(), " · ", selection.title()),
                Message::Style::success);
    finishLayout(target);
}

void OverviewStore::finishLayout(const WindowLayoutTarget& target)
{
    layoutOperations.modify([&](auto& operations) { operations.erase(target); });
    // Tells the listener whether any layout remains: with A and B running, the end of A reports
    // true and the end of B reports false.
    if (onWindowLayoutActivityChange_)
        onWindowLayoutActivityChange_(!layoutOperations.value().empty());
    // Comes after the target is released, because notification updates do not start while it is
    // listed.
    scheduleWindowNotificationProcessing();
}

} // namespace sorvan
