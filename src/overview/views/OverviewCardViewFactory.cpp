/*
 * Makes the card widgets and connects their buttons to the card operations. makeCard only picks
 * the widget class and leaves the rest to updateCard, so a new card and a refreshed one are filled
 * the same way. Every update replaces the content together with the callbacks, which hold copies
 * of what the card shows and a share of the operations. Most presses start a coroutine on the main
 * actor's executor; showing a Scene and stopping its apply call the operations directly.
 */
#include "overview/views/OverviewCardViewFactory.h"

#include "foundation/TaskHandle.h"
#include "overview/views/OverviewCardOperations.h"
#include "overview/views/UnavailableApplicationOverviewCard.h"
#include "overview/views/WindowOverviewCard.h"
#include "overview/views/WorkspaceOverviewCard.h"

#include <QPointer>

#include <exception>
#include <stdexcept>
#include <utility>

namespace sorvan {

namespace {

using Operations = std::shared_ptr<OverviewCardOperations>;

// The card tasks: each owns the operations and its copies for as long as it runs.
// The apply is asked for at the press, where it is under way from (a stop right after it
// reaches it); the task holds the operations while it runs.
// Once it ends, the card shows its Scene's status again, if the card is still there.
Task<void> applyTask(Operations operations, Task<void> apply, QPointer<WorkspaceOverviewCard> card)
{
    // The failure is kept so that the card's request ends on success and failure alike, and is
    // thrown on only after that.
    std::exception_ptr failure;
    try {
        co_await std::move(apply);
    } catch (...) {
        failure = std::current_exception();
    }
    // The card may have been deleted while the apply was suspended; the QPointer is null then. It
    // has to be tested after the wait, not before.
    if (card)
        card->endApplyRequest();
    if (failure)
        std::rethrow_exception(failure);
}

// The parameters of these tasks are taken by value so that they live in the coroutine's frame. A
// refresh can replace the callback that started the task while it is suspended, and a reference
// into that callback's captures would then dangle.
Task<void> deleteTask(Operations operations, OverviewWorkspaceCard card)
{
    co_await operations->deleteWorkspace(std::move(card));
}

Task<void> raiseTask(Operations operations, OverviewApplicationCard card)
{
    co_await operations->raise(std::move(card));
}

Task<void> closeTask(Operations operations, OverviewApplicationCard card)
{
    co_await operations->close(std::move(card));
}

Task<void> layoutTask(Operations operations, OverviewApplicationCard card, WindowLayoutSelection selection)
{
    co_await operations->layoutApplicationWindow(std::move(card), std::move(selection));
}

// This is what a file-manager card's raise button runs: bringing such a window to the front is an
// open request to the operations.
Task<void> openFinderTask(Operations operations, FinderWindowSnapshot window)
{
    co_await operations->openFinderWindow(std::move(window));
}

Task<void> closeFinderTask(Operations operations, FinderWindowSnapshot window)
{
    co_await operations->closeFinderWindow(std::move(window));
}

Task<void> layoutFinderTask(Operations operations, FinderWindowSnapshot window, WindowLayoutSelection selection)
{
    co_await operations->layoutFinderWindow(std::move(window), std::move(selection));
}

} // namespace

OverviewCardViewFactory::OverviewCardViewFactory(MainExecutor mainActor, OverviewCardServices services,
                                                 std::shared_ptr<OverviewCardOperations> operations)
    : mainActor_(std::move(mainActor)), services_(std::move(services)), operations_(std::move(operations))
{
    // Tests the member, because the parameter has already been moved from. Failing here keeps a
    // null pointer from surfacing only at the first button press.
    if (!operations_)
        throw std::invalid_argument("OverviewCardViewFactory: the card operations are missing");
}

QWidget* OverviewCardViewFactory::makeCard(const OverviewCardContent& content, QWidget* parent)
{
    QWidget* card = nullptr;
    if (std::holds_alternative<OverviewWorkspaceCard>(content))
        card = new WorkspaceOverviewCard(services_, parent);
    else
        card = new WindowOverviewCard(services_, parent);
    updateCard(*card, content);
    return card;
}

// A widget of the wrong class for the content is left as it was, without an error.
void OverviewCardViewFactory::updateCard(QWidget& widget, const OverviewCardContent& content)
{
    // Local copies let the callbacks capture these values instead of this, so a press does not
    // depend on the factory still existing.
    const Operations operations = operations_;
    const Executor executor = mainActor_.executor();
    if (const auto* scene = std::get_if<OverviewWorkspaceCard>(&content)) {
        auto* card = qobject_cast<WorkspaceOverviewCard*>(&widget);
        if (!card)
            return;
        card->setContrast(contrast_);
        // Deleting passes the Scene as it was at this update, while showing and stopping need only
        // its id. The apply callback holds its card weakly, since the task it starts can outlast
        // the widget.
        card->setContent(*scene, WorkspaceOverviewCard::Actions{
            .onApply = [operations, executor, copy = *scene, held = QPointer<WorkspaceOverviewCard>(card)] {
                spawn(executor, applyTask(operations, operations->applyWorkspace(copy), held));
            },
            .onShow = [operations, id = scene->id] { operations->showWorkspace(id); },
            .onDelete = [operations, executor, copy = *scene] { spawn(executor, deleteTask(operations, copy)); },
            .onCancelApply = [operations, id = scene->id] { operations->cancelApplyingWorkspace(id); },
        });
        return;
    }
    auto* card = qobject_cast<WindowOverviewCard*>(&widget);
    if (!card)
        return;
    card->setContrast(contrast_);
    if (const auto* application = std::get_if<ApplicationOverviewCard>(&content)) {
        // Although this is a reference, capturing it by value copies the card itself, so each
        // callback owns its own snapshot and does not point into content.
        const OverviewApplicationCard& copy = application->card;
        card->setContent(application->content(), WindowOverviewCard::Actions{
            .onRaise = [operations, executor, copy] { spawn(executor, raiseTask(operations, copy)); },
            .onClose = [operations, executor, copy] { spawn(executor, closeTask(operations, copy)); },
            .onLayout = [operations, executor, copy](const WindowLayoutSelection& selection) {
                // The selection is a reference valid for this call; the task's by-value parameter
                // copies it before the coroutine can suspend.
                spawn(executor, layoutTask(operations, copy, selection));
            },
        });
    } else if (const auto* unavailable = std::get_if<OverviewUnavailableApplicationCard>(&content)) {
        // The empty actions replace whatever callbacks the card had, so none of the three is set.
        card->setContent(UnavailableApplicationOverviewCard::content(*unavailable), WindowOverviewCard::Actions{});
    } else if (const auto* finder = std::get_if<FinderOverviewCard>(&content)) {
        // As above, the captures copy the window snapshot, which the operations then receive as it
        // was drawn.
        const FinderWindowSnapshot& copy = finder->window;
        card->setContent(finder->content(), WindowOverviewCard::Actions{
            .onRaise = [operations, executor, copy] { spawn(executor, openFinderTask(operations, copy)); },
            .onClose = [operations, executor, copy] { spawn(executor, closeFinderTask(operations, copy)); },
            .onLayout = [operations, executor, copy](const WindowLayoutSelection& selection) {
                spawn(executor, layoutFinderTask(operations, copy, selection));
            },
        });
    }
}

} // namespace sorvan
