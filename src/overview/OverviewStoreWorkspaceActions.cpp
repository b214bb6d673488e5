#include "overview/OverviewStore.h"

#include "foundation/CancellationError.h"
#include "foundation/Clock.h"
#include "foundation/Error.h"
#include "foundation/ExceptionDescription.h"
#include "localisation/L10n.h"
#include "localisation/ReadingTime.h"
#include "localisation/StringInterpolation.h"
#include "model/WorkspaceDisplayName.h"
#include "overview/OverviewAlertPresenting.h"
#include "overview/OverviewSceneApplyStop.h"
#include "overview/OverviewSceneDeleteFailure.h"
#include "overview/OverviewWorkspaceCoordinating.h"
#include "scenes/coordinator/WorkspaceApplyStopped.h"
#include "scenes/coordinator/WorkspaceCoordinatorTexts.h"
#include "system/spaces/WorkspaceLocationPresentation.h"

#include <QStringList>

#include <algorithm>
#include <chrono>
#include <exception>
#include <functional>
#include <variant>

namespace sorvan {

namespace {

// How long a message stays after the pointer left it.
constexpr std::chrono::seconds messageGrace{1};

Task<void> nothingToDo()
{
    co_return;
}

} // namespace

void OverviewStore::showMessage(L10n::Message content, Message::Style style)
{
    requireMainActor("OverviewStore::showMessage");
    messageDismissTask_.cancel();
    const std::chrono::milliseconds lifetime = L10n::readingTime(content, style == Message::Style::error);
    message.set(Message{style, std::move(content)});
    messageDismissTask_ =
        spawn(mainActor_.executor(), dismissMessageAfterDelay(weak_from_this(), clock_, messageHold_, lifetime));
}

Task<void> OverviewStore::dismissMessageAfterDelay(std::weak_ptr<OverviewStore> weak, std::shared_ptr<Clock> clock,
                                                   std::shared_ptr<DismissalHold> hold,
                                                   std::chrono::milliseconds lifetime)
{
    try {
        co_await clock->sleep(lifetime);
        co_await DismissalHold::waitUntilReleased(std::move(hold), *clock, messageGrace);
    } catch (const CancellationError&) {
        // A newer message took over with a dismissal of its own.
        co_return;
    }
    if (const auto store = weak.lock())
        store->message.set(std::nullopt);
}

void OverviewStore::showWorkspace(std::optional<QUuid> workspaceID)
{
    requireMainActor("OverviewStore::showWorkspace");
    spawn(mainActor_.executor(), openWorkspaceEditor(workspaceID));
}

Task<void> OverviewStore::openWorkspaceEditor(std::optional<QUuid> workspaceID)
{
    requireMainActor("OverviewStore::openWorkspaceEditor");
    const auto self = shared_from_this();
    const std::shared_ptr<OverviewWorkspaceCoordinating> coordinator = workspaceCoordinator_;
    if (!coordinator) {
        showMessage(L10n::message("Scene 保存功能不可用"), Message::Style::error);
        co_return;
    }
    if (onWorkspacePresentation_)
        onWorkspacePresentation_();
    std::exception_ptr failure;
    try {
        co_await coordinator->openEditor(workspaceID);
    } catch (const CancellationError&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        showMessage(L10n::readyText(errorDetailText(failure)), Message::Style::error);
}

Task<void> OverviewStore::applyWorkspace(OverviewWorkspaceCard card)
{
    requireMainActor("OverviewStore::applyWorkspace");
    // Under way from the press, before its task runs: a stop right after the click (the card's
    // ✕, Escape) reaches it. A second press on a card whose apply is under way (before the card
    // shows it busy) starts nothing: that apply goes on and tells its own end.
    if (!applyRequests_.try_emplace(card.id).second)
        return nothingToDo();
    return applyRequestedWorkspace(std::move(card));
}

Task<void> OverviewStore::applyRequestedWorkspace(OverviewWorkspaceCard card)
{
    requireMainActor("OverviewStore::applyRequestedWorkspace");
    const auto self = shared_from_this();
    const std::shared_ptr<OverviewWorkspaceCoordinating> coordinator = workspaceCoordinator_;
    if (!coordinator) {
        applyRequests_.erase(card.id);
        co_return;
    }
    // Applying would pull the windows back from where the migration took them: the migration
    // is continued or cancelled first.
    if (card.hasUnfinishedMigration()) {
        applyRequests_.erase(card.id);
        co_await alertPresenter_->presentAlert(
            L10n::text(L10n::message("无法应用 Scene")),
            L10n::text(L10n::message("「", workspaceDisplayName(card.name),
                                     "」有未完成的迁移，现在应用会把窗口放回原来的位置。请先点按「编辑 Scene」，继续迁移或"
                                     "取消未完成操作。")),
            OverviewAlertTone::warning);
        co_await refresh(true, std::nullopt);
        co_return;
    }
    // Read before the apply changes what is in front: an apply there takes the person away. The
    // listed card decides; the view's copy may be outdated.
    const std::vector<OverviewWorkspaceCard>& listed = allWorkspaceCards.value();
    const auto current = std::ranges::find(listed, card.id, &OverviewWorkspaceCard::id);
    const bool desktopNotInFront = isOnADesktopNotInFront(current != listed.end() ? *current : card);
    if (onWorkspacePresentation_)
        onWorkspacePresentation_();
    std::optional<std::vector<QString>> unfinished;
    std::exception_ptr failure;
    bool stopped = false;
    std::optional<WorkspaceApplyStopped> stop;
    // A stop asked for before the coordinator has the apply is told to it as it starts.
    std::function<bool()> stoppedBeforeStart = [weak = weak_from_this(), id = card.id] {
        const std::shared_ptr<OverviewStore> store = weak.lock();
        if (!store)
            return false;
        const auto request = store->applyRequests_.find(id);
        if (request == store->applyRequests_.end())
            return false;
        request->second.started = true;
        return request->second.stopped;
    };
    try {
        unfinished = co_await coordinator->apply(card.id, std::move(stoppedBeforeStart));
    } catch (const WorkspaceApplyStopped& caught) {
        stopped = true;
        stop = caught;
    } catch (const CancellationError&) {
        stopped = true;
    } catch (...) {
        failure = std::current_exception();
    }
    applyRequests_.erase(card.id);
    if (stopped) {
        // This task's own cancellation ends it; an apply the person stopped is said as stopped,
        // since its panes go without a word: neither a success nor a failure, with what it left.
        co_await checkCancellation();
        const L10n::Message words = sceneApplyStopMessage(card.name, stop ? &*stop : nullptr);
        if (isDrawerPresentationActive_) {
            showMessage(words, Message::Style::neutral);
        } else {
            // The apply put the drawer away (it took the person to the Scene's desktop), or the
            // person did: the words come where they look, as an apply's other results do, and
            // marked as the banner marks them: a stop is no failure.
            co_await alertPresenter_->presentAlert(L10n::text(L10n::message("已停止应用 Scene")), L10n::text(words),
                                                   OverviewAlertTone::neutral);
        }
        co_await refresh(true, std::nullopt);
        co_return;
    }
    // The titles in the language in effect now; the texts as they were made.
    std::optional<std::pair<QString, QString>> alert;
    if (failure) {
        alert.emplace(L10n::text(L10n::message("无法应用 Scene")), errorDetailText(failure));
    } else if (!unfinished->empty()) {
        // A Scene left blocked got no window into its tile: it was not applied, even in part.
        const auto& statuses = coordinator->statuses();
        const auto status = statuses.find(card.id);
        const bool placedNothing = status != statuses.end()
            && std::holds_alternative<WorkspaceRuntimeStatus::Blocked>(status->second.cases());
        QStringList lines(unfinished->begin(), unfinished->end());
        alert.emplace(placedNothing ? L10n::text(L10n::message("无法应用 Scene"))
                                    : L10n::text(L10n::message("Scene 已应用，部分位置未完成")),
                      lines.join(u'\n'));
    }
    // Awaited, not run modally: the rest of the program goes on while the alert is open.
    if (alert)
        co_await alertPresenter_->presentAlert(alert->first, alert->second, OverviewAlertTone::warning);
    co_await refresh(true, std::nullopt);
    if (failure)
        co_return;
    // The apply took the person to another desktop of the same display, which put the drawer
    // away with its banner: the result is said where they are now.
    if (!isDrawerPresentationActive_ && desktopNotInFront && !alert) {
        co_await sayWhereASceneWasAppliedWithTheDrawerAway(card.id);
        co_return;
    }
    sayWhereASceneWentOutOfView(card.id);
}

bool OverviewStore::isOnADesktopNotInFront(const OverviewWorkspaceCard& card) const
{
    const std::optional<WorkspaceLocationEvidence> place = card.location.evidence();
    return place && locationContext.value().showsAnotherDesktopThan(*place);
}

std::optional<L10n::Message> OverviewStore::appliedPlaceWords(const QUuid& workspaceID) const
{
    // The card as the refresh left it: an apply may have bound the Scene anew.
    const std::vector<OverviewWorkspaceCard>& cards = allWorkspaceCards.value();
    const auto card = std::find_if(cards.begin(), cards.end(),
                                   [&](const OverviewWorkspaceCard& c) { return c.id == workspaceID; });
    if (card == cards.end())
        return std::nullopt;
    const std::optional<WorkspaceLocationEvidence> place = card->location.evidence();
    if (!place)
        return std::nullopt;
    const WorkspaceLocationPresentation::PlaceNames names =
        WorkspaceLocationPresentation::placeNames(*place, locationContext.value());
    return L10n::message("已将 Scene「", workspaceDisplayName(card->name), "」应用到 ", names.display, " · ",
                         names.desktop);
}

Task<void> OverviewStore::sayWhereASceneWasAppliedWithTheDrawerAway(QUuid workspaceID)
{
    const auto self = shared_from_this();
    if (const std::optional<L10n::Message> words = appliedPlaceWords(workspaceID))
        co_await alertPresenter_->presentAlert(L10n::text(L10n::message("已应用 Scene")), L10n::text(*words),
                                               OverviewAlertTone::neutral);
}

void OverviewStore::sayWhereASceneWentOutOfView(const QUuid& workspaceID)
{
    if (!drawerDisplayID_)
        return;
    // The card as the refresh left it: an apply may have bound the Scene anew.
    const std::vector<OverviewWorkspaceCard>& cards = allWorkspaceCards.value();
    const auto card = std::find_if(cards.begin(), cards.end(),
                                   [&](const OverviewWorkspaceCard& c) { return c.id == workspaceID; });
    if (card == cards.end())
        return;
    const std::optional<WorkspaceLocationEvidence> place = card->location.evidence();
    if (!place || place->displayUUID == *drawerDisplayID_)
        return;
    if (const std::optional<L10n::Message> words = appliedPlaceWords(workspaceID))
        showMessage(*words, Message::Style::success);
}

void OverviewStore::cancelApplyingWorkspace(QUuid workspaceID)
{
    requireMainActor("OverviewStore::cancelApplyingWorkspace");
    // Kept for an apply the coordinator does not have yet; it stops once it has it.
    if (const auto request = applyRequests_.find(workspaceID); request != applyRequests_.end())
        request->second.stopped = true;
    if (workspaceCoordinator_)
        workspaceCoordinator_->cancelApply(workspaceID);
}

bool OverviewStore::stopApplyingWorkspaces()
{
    requireMainActor("OverviewStore::stopApplyingWorkspaces");
    // Past its start, an apply is under way while its Scene is busy: the moment between its end
    // and its task's, an Escape is the drawer's again.
    const std::map<QUuid, WorkspaceRuntimeStatus>* statuses =
        workspaceCoordinator_ ? &workspaceCoordinator_->statuses() : nullptr;
    const auto underWay = [&](const QUuid& id, const ApplyRequest& request) {
        if (!request.started)
            return true;
        if (!statuses)
            return false;
        const auto status = statuses->find(id);
        return status != statuses->end() && status->second.isTransient();
    };
    std::vector<QUuid> ids;
    for (const auto& [id, request] : applyRequests_) {
        if (underWay(id, request))
            ids.push_back(id);
    }
    for (const QUuid& id : ids)
        cancelApplyingWorkspace(id);
    return !ids.empty();
}

Task<void> OverviewStore::deleteWorkspace(OverviewWorkspaceCard card)
{
    requireMainActor("OverviewStore::deleteWorkspace");
    const auto self = shared_from_this();
    const std::shared_ptr<OverviewWorkspaceCoordinating> coordinator = workspaceCoordinator_;
    if (!coordinator)
        co_return;
    std::exception_ptr failure;
    try {
        co_await coordinator->deleteWorkspace(card.id);
    } catch (const CancellationError&) {
        throw;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        showMessage(sceneDeleteFailureMessage(card.name, failure), Message::Style::error);
    else
        showMessage(L10n::message("已删除 Scene「", workspaceDisplayName(card.name), "」；原有窗口保持打开"), Message::Style::success);
    co_await refresh(true, std::nullopt);
}

} // namespace sorvan
