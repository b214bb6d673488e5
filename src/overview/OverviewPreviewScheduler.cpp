/*
 * Decides which windows of the selected tab get a preview captured and turns each result into a
 * card state. updateTargets groups the targets by tab, drops outdated states and calls reschedule,
 * which marks the cards, collects the windows and spawns a pass; applyCaptureResult writes a
 * result back. generation_ links the two ends: a result counts only while its number is still the
 * current one. The setters for presentation and tab start no capture, so a reschedule has to
 * follow them.
 */
#include "overview/OverviewPreviewScheduler.h"

#include "localisation/L10n.h"
#include "localisation/StringInterpolation.h"

#include <limits>
#include <stdexcept>
#include <unordered_set>
#include <utility>

namespace sorvan {

namespace {

// The text of a card without a verified window identity, in the language in effect now.
QString identityUnavailableText(const OverviewPreviewTarget& target)
{
    // A reason that came with the target is returned as it is; only the fallback is looked up
    // here.
    if (target.identityUnavailableReason)
        return *target.identityUnavailableReason;
    return L10n::text(L10n::message("未建立经过核验的 WindowServer 窗口身份"));
}

std::int64_t occurrenceCount(std::size_t count)
{
    // Clamped because a 64-bit size_t can exceed the int64_t range, where a bare cast would give a
    // negative count.
    constexpr auto largest = static_cast<std::size_t>(std::numeric_limits<std::int64_t>::max());
    return static_cast<std::int64_t>(count < largest ? count : largest);
}

// The unknown state is not among these, so before the permission has been read cards are not
// marked PermissionRequired.
bool requiresPermission(ScreenCapturePermissionState state)
{
    return state == ScreenCapturePermissionState::authorizationRequired
        || state == ScreenCapturePermissionState::requesting || state == ScreenCapturePermissionState::settingsRequired;
}

} // namespace

std::shared_ptr<OverviewPreviewScheduler> OverviewPreviewScheduler::create(
    MainExecutor mainActor, std::shared_ptr<IncrementalWindowPreviewCapturing> capturer,
    std::shared_ptr<ScreenCapturePermissionAuthorizing> authorizer, std::function<QDateTime()> now)
{
    mainActor.requireCurrent("OverviewPreviewScheduler::create");
    if (!capturer || !authorizer || !now)
        throw std::invalid_argument("OverviewPreviewScheduler needs a capturer, an authorizer and a clock");
    // std::make_shared cannot reach the private constructor. The shared_ptr must own the object,
    // since reschedule hands weak_from_this to the pass.
    return std::shared_ptr<OverviewPreviewScheduler>(
        new OverviewPreviewScheduler(std::move(mainActor), std::move(capturer), std::move(authorizer), std::move(now)));
}

OverviewPreviewScheduler::OverviewPreviewScheduler(MainExecutor mainActor,
                                                   std::shared_ptr<IncrementalWindowPreviewCapturing> capturer,
                                                   std::shared_ptr<ScreenCapturePermissionAuthorizing> authorizer,
                                                   std::function<QDateTime()> now)
    : mainActor_(std::move(mainActor))
    , capturer_(std::move(capturer))
    , authorizer_(std::move(authorizer))
    , now_(std::move(now))
{
}

void OverviewPreviewScheduler::requireMainActor(const char* operation) const
{
    mainActor_.requireCurrent(operation);
}

bool OverviewPreviewScheduler::isPresentationActive() const
{
    requireMainActor("OverviewPreviewScheduler::isPresentationActive");
    return isPresentationActive_;
}

void OverviewPreviewScheduler::setPresentationActive(bool active)
{
    requireMainActor("OverviewPreviewScheduler::setPresentationActive");
    // Turning this off makes isCurrentPass fail, so arriving results are dropped, but the task
    // itself is cancelled only by cancelCapture or reschedule.
    isPresentationActive_ = active;
}

std::optional<OverviewCategory> OverviewPreviewScheduler::selectedCategory() const
{
    requireMainActor("OverviewPreviewScheduler::selectedCategory");
    return selectedCategory_;
}

void OverviewPreviewScheduler::setSelectedCategory(std::optional<OverviewCategory> category)
{
    requireMainActor("OverviewPreviewScheduler::setSelectedCategory");
    // Results of a pass started for the former tab are still applied until a reschedule or
    // cancellation advances the generation.
    selectedCategory_ = category;
}

std::optional<OverviewWindowPreviewState> OverviewPreviewScheduler::previewState(
    const OverviewPreviewCardID& cardID) const
{
    requireMainActor("OverviewPreviewScheduler::previewState");
    const auto found = states.value().find(cardID);
    if (found == states.value().end())
        return std::nullopt;
    return found->second;
}

void OverviewPreviewScheduler::setState(const OverviewPreviewCardID& cardID, OverviewWindowPreviewState state)
{
    // Each call is a write of its own, so marking three cards notifies observers three times.
    states.modify([&](OverviewPreviewStates& all) { all.insert_or_assign(cardID, std::move(state)); });
}

std::vector<OverviewPreviewTarget> OverviewPreviewScheduler::targetsOf(OverviewCategory category) const
{
    const auto found = targetsByCategory_.find(category);
    // Returns a copy, so a caller's loop stays valid even if the stored lists are replaced while
    // it runs.
    return found == targetsByCategory_.end() ? std::vector<OverviewPreviewTarget>() : found->second;
}

bool OverviewPreviewScheduler::isCurrentPass(std::uint64_t generation) const
{
    // Presentation is tested separately because switching it off does not advance the generation.
    return isPresentationActive_ && generation_ == generation;
}

ScreenCapturePermissionState OverviewPreviewScheduler::refusedPermissionState() const
{
    return didAttemptPermissionRequest_ ? ScreenCapturePermissionState::settingsRequired
                                        : ScreenCapturePermissionState::authorizationRequired;
}

void OverviewPreviewScheduler::updateTargets(std::vector<OverviewPreviewTarget> targets, bool force)
{
    requireMainActor("OverviewPreviewScheduler::updateTargets");
    TargetsByCategory grouped;
    IdentityByCard identities;
    std::unordered_set<OverviewPreviewCardID, Hash> named;
    for (OverviewPreviewTarget& target : targets) {
        // A card named twice would be counted as two claims on its own window.
        if (!named.insert(target.cardID).second)
            continue;
        // Identity and category are copied out before the target is moved into its group.
        if (target.identity)
            identities.emplace(target.cardID, *target.identity);
        const OverviewCategory category = target.category;
        grouped[category].push_back(std::move(target));
    }
    // An unforced call with equal targets leaves the running capture and the states alone. Order
    // within a tab counts, so the same cards rearranged are a change.
    if (!force && grouped == targetsByCategory_)
        return;
    targetsByCategory_ = std::move(grouped);

    // A card keeps its frame or failure only while its window stays the same.
    states.modify([&](OverviewPreviewStates& all) {
        // With window A before and after, the entry stays; with A then B, or with no identity on
        // either side, it goes.
        std::erase_if(all, [&](const auto& entry) {
            const auto before = activeIdentityByCard_.find(entry.first);
            const auto after = identities.find(entry.first);
            return before == activeIdentityByCard_.end() || after == identities.end()
                || !(before->second == after->second);
        });
    });
    // Replaced only after the erasure above, which needs the old map to compare with the new one.
    activeIdentityByCard_ = std::move(identities);
    // Outdated states are gone already, so the rest are preserved; nothing here has checked the
    // permission, hence false.
    reschedule(true, false);
}

void OverviewPreviewScheduler::reschedule(bool preservingStates, bool permissionVerified)
{
    requireMainActor("OverviewPreviewScheduler::reschedule");
    // Comes before the early return, so a reschedule while hidden or on the workspace tab still
    // stops the earlier capture.
    cancelCapture(!preservingStates);
    if (!isPresentationActive_ || !selectedCategory_ || *selectedCategory_ == OverviewCategory::workspace)
        return;

    const std::vector<OverviewPreviewTarget> targets = targetsOf(*selectedCategory_);
    auto cardsByIdentity = std::make_shared<CardsByIdentity>();
    // All claims are counted before any card is judged, as a second claim may come later in the
    // list.
    for (const OverviewPreviewTarget& target : targets) {
        if (target.identity)
            (*cardsByIdentity)[*target.identity].push_back(target.cardID);
    }
    for (const OverviewPreviewTarget& target : targets) {
        if (!target.identity)
            setState(target.cardID, OverviewWindowPreviewState::IdentityUnavailable{identityUnavailableText(target)});
    }

    std::vector<WindowServerWindowIdentity> captureList;
    for (const OverviewPreviewTarget& target : targets) {
        if (!target.identity)
            continue;
        // The lookup cannot throw, because the loop above entered every identity. If cards 1 and 3
        // claim window A and card 2 claims B, both claimants of A become Unavailable with a count
        // of 2 and only B is captured.
        const std::size_t claims = cardsByIdentity->at(*target.identity).size();
        if (claims >= 2) {
            // Which card the frame would belong to is unknown, so none gets one.
            const WindowPreviewFailure failure{WindowPreviewStage::matchWindowIdentity, *target.identity,
                                               WindowPreviewFailureCause::DuplicateRequestedIdentity{
                                                   occurrenceCount(claims)}};
            setState(target.cardID, OverviewWindowPreviewState::Unavailable{failure});
            continue;
        }
        // Queued even when permission is lacking, so a pass still starts. With one claim per
        // window, the list holds no repeats.
        captureList.push_back(*target.identity);
        if (requiresPermission(screenCapturePermissionState.value())) {
            setState(target.cardID, OverviewWindowPreviewState::PermissionRequired{});
        } else {
            // Loading left by the cancelled pass would otherwise linger, so it returns to Idle.
            // Other states, such as an Available frame, stay until a new result replaces them.
            const auto current = states.value().find(target.cardID);
            if (current != states.value().end()
                && std::holds_alternative<OverviewWindowPreviewState::Loading>(current->second.cases()))
                setState(target.cardID, OverviewWindowPreviewState::Idle{});
        }
    }
    if (captureList.empty())
        return;

    // cancelCapture has advanced this once already, so a reschedule that captures moves it from 5
    // to 7 and the pass carries 7.
    ++generation_;
    CapturePass pass{.permissionVerified = permissionVerified,
                     .generation = generation_,
                     .captureList = std::move(captureList),
                     .cardsByIdentity = std::move(cardsByIdentity),
                     .capturer = capturer_,
                     .authorizer = authorizer_,
                     .mainActor = mainActor_};
    // The pass owns copies of the services and its lists, so it needs nothing from this call's
    // locals once it has returned.
    captureTask_ = spawn(mainActor_.executor(), runCapturePass(weak_from_this(), std::move(pass)));
}

void OverviewPreviewScheduler::cancelCapture(bool clearingStates)
{
    requireMainActor("OverviewPreviewScheduler::cancelCapture");
    if (captureTask_.isValid()) {
        // Cancelled explicitly, since letting go of the handle would leave the task running.
        captureTask_.cancel();
        captureTask_ = TaskHandle<void>();
    }
    // Advances even when no task is held.
    ++generation_;
    if (clearingStates)
        states.modify([](OverviewPreviewStates& all) { all.clear(); });
}

void OverviewPreviewScheduler::markPermissionRequired()
{
    // Clears every state first, so only the selected tab's cards have one afterwards, and none do
    // when not presenting.
    cancelCapture(true);
    if (!isPresentationActive_ || !selectedCategory_)
        return;
    // Any tab, the Scenes included: the prompt speaks for all of them.
    for (const OverviewPreviewTarget& target : targetsOf(*selectedCategory_)) {
        if (target.identity)
            setState(target.cardID, OverviewWindowPreviewState::PermissionRequired{});
        else
            setState(target.cardID, OverviewWindowPreviewState::IdentityUnavailable{identityUnavailableText(target)});
    }
}

void OverviewPreviewScheduler::applyCaptureResult(const WindowPreviewCaptureResult& result,
                                                  const WindowServerWindowIdentity& identity,
                                                  const CardsByIdentity& cardsByIdentity, std::uint64_t generation)
{
    if (!isCurrentPass(generation))
        return;
    // This map dates from the start of the pass, so each card is checked against its present
    // window below.
    const auto cards = cardsByIdentity.find(identity);
    if (cards == cardsByIdentity.end())
        return;
    for (const OverviewPreviewCardID& cardID : cards->second) {
        // A card whose window changed since the pass began is not this window's any more.
        const auto active = activeIdentityByCard_.find(cardID);
        if (active == activeIdentityByCard_.end() || !(active->second == identity))
            continue;
        // A result with neither image nor failure leaves the card's state as it was.
        if (const platform::ScreenCaptureImage* image = result.image()) {
            OverviewPreviewFrame frame{*image, identity, generation, now_()};
            setState(cardID, OverviewWindowPreviewState::Available{std::move(frame)});
        } else if (const WindowPreviewFailure* failure = result.failure()) {
            setState(cardID, OverviewWindowPreviewState::Unavailable{*failure});
            // The card itself stays Unavailable here. The new permission state makes a later
            // reschedule mark cards with a singly claimed window PermissionRequired.
            if (std::holds_alternative<WindowPreviewFailureCause::PermissionDenied>(failure->cause.cases()))
                screenCapturePermissionState.set(refusedPermissionState());
        }
    }
}

} // namespace sorvan
