// The capture pass and the permission flows of the preview scheduler: everything that awaits.
#include "overview/OverviewPreviewScheduler.h"

#include "foundation/CancellationError.h"
#include "foundation/ExceptionDescription.h"
#include "foundation/LogCategories.h"

#include <QLoggingCategory>

#include <exception>
#include <utility>

namespace sorvan {

// The outer shell of a pass: it runs capture() and lets no exception out, since a cancellation is
// swallowed and anything else becomes a log warning. The scheduler comes in as a weak pointer, so
// a pass that is still waiting doesn't keep it alive.
Task<void> OverviewPreviewScheduler::runCapturePass(std::weak_ptr<OverviewPreviewScheduler> weak, CapturePass pass)
{
    // A cancelled pass ends quietly wherever it waited; its late results fail the generation test.
    std::exception_ptr failure;
    try {
        co_await capture(std::move(weak), std::move(pass));
    } catch (const CancellationError&) {
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        qCWarning(lcWindowPreview).noquote() << "The preview capture pass failed:"
                                             << describeException(failure, ExceptionRendering::debug);
}

// Works in three steps: checks the permission unless the pass says it is verified, puts the cards
// into their loading state, then hands the windows to the capturer. The scheduler is locked only
// between the awaits, never across one.
Task<void> OverviewPreviewScheduler::capture(std::weak_ptr<OverviewPreviewScheduler> weak, CapturePass pass)
{
    if (!pass.permissionVerified) {
        const bool allowed = co_await pass.authorizer->preflightAccess();
        // The scheduler may have gone, or a newer pass may have begun, while the answer was
        // awaited. Without this test an outdated pass would overwrite the permission state and the
        // cards of its successor.
        const auto self = weak.lock();
        if (!self || !self->isCurrentPass(pass.generation))
            co_return;
        if (!allowed) {
            self->screenCapturePermissionState.set(self->refusedPermissionState());
            self->markPermissionRequired();
            co_return;
        }
        self->screenCapturePermissionState.set(ScreenCapturePermissionState::authorized);
    }
    {
        // The block ends the strong reference before the capture is awaited below; held any
        // longer, it would keep the scheduler alive for the whole capture.
        const auto self = weak.lock();
        if (!self || !self->isCurrentPass(pass.generation))
            co_return;
        // A card that shows a frame keeps it while its window is captured again.
        for (const WindowServerWindowIdentity& identity : pass.captureList) {
            // Several cards can share one window: an identity listed with two cards puts both into
            // loading. Each identity in the capture list needs an entry in the map, because at()
            // throws std::out_of_range for a missing one and that would end the pass.
            for (const OverviewPreviewCardID& cardID : pass.cardsByIdentity->at(identity)) {
                // Looked up afresh for each card, as the setState of the turn before may have
                // changed the map.
                const auto current = self->states.value().find(cardID);
                if (current == self->states.value().end()
                    || !std::holds_alternative<OverviewWindowPreviewState::Available>(current->second.cases()))
                    self->setState(cardID, OverviewWindowPreviewState::Loading{});
            }
        }
    }
    // The handler owns copies of what it needs and refers to nothing in this frame. It is a plain
    // function that returns the task of deliverResult, whose by-value parameters live in that
    // task's own frame, so a task under way doesn't depend on the handler still existing.
    WindowPreviewResultHandler onResult = [weak, mainActor = pass.mainActor, cards = pass.cardsByIdentity,
                                           generation = pass.generation](WindowServerWindowIdentity identity,
                                                                         WindowPreviewCaptureResult result) {
        return deliverResult(weak, mainActor, cards, generation, std::move(identity), std::move(result));
    };
    // Moved out only now, because the loading loop above still reads the list.
    std::vector<WindowServerWindowIdentity> identities = std::move(pass.captureList);
    co_await pass.capturer->capturePreviews(std::move(identities), std::move(onResult));
}

// Carries one result to the main actor and applies it there, together with the generation of the
// pass it came from.
Task<void> OverviewPreviewScheduler::deliverResult(std::weak_ptr<OverviewPreviewScheduler> weak, MainExecutor mainActor,
                                                   std::shared_ptr<const CardsByIdentity> cardsByIdentity,
                                                   std::uint64_t generation, WindowServerWindowIdentity identity,
                                                   WindowPreviewCaptureResult result)
{
    // The weak pointer is locked inside the function, on the main actor, so the strong reference
    // is taken and released there. A scheduler that has gone by then simply drops the result.
    auto apply = [weak = std::move(weak), cardsByIdentity = std::move(cardsByIdentity), generation,
                  identity = std::move(identity), result = std::move(result)] {
        if (const auto self = weak.lock())
            self->applyCaptureResult(result, identity, *cardsByIdentity, generation);
    };
    co_await mainActor.run(std::move(apply));
}

// Does nothing while previews are inactive or another request is open. Otherwise it shows the
// state as requesting until the answer comes, and passes a failure on to the caller.
Task<void> OverviewPreviewScheduler::requestScreenCapturePermission()
{
    requireMainActor("OverviewPreviewScheduler::requestScreenCapturePermission");
    // Keeps the scheduler alive over the await, after which its members are used again.
    const auto self = shared_from_this();
    if (!isPresentationActive_ || screenCapturePermissionState.value() == ScreenCapturePermissionState::requesting)
        co_return;
    const ScreenCapturePermissionState before = screenCapturePermissionState.value();
    // Set before the await, so it stays set even when the request ends in an exception.
    didAttemptPermissionRequest_ = true;
    screenCapturePermissionState.set(ScreenCapturePermissionState::requesting);

    bool allowed = false;
    std::exception_ptr failure;
    try {
        allowed = co_await authorizer_->requestAccess();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // A request that never answered (its caller was cancelled) must not leave the grant
        // button refused for good.
        if (screenCapturePermissionState.value() == ScreenCapturePermissionState::requesting)
            screenCapturePermissionState.set(before);
        std::rethrow_exception(failure);
    }

    // Previews became inactive while the person was deciding. The answer is still recorded, which
    // also ends the requesting state, but no capture is scheduled and no card is marked.
    if (!isPresentationActive_) {
        screenCapturePermissionState.set(allowed ? ScreenCapturePermissionState::authorized
                                                 : ScreenCapturePermissionState::settingsRequired);
        co_return;
    }
    if (allowed) {
        screenCapturePermissionState.set(ScreenCapturePermissionState::authorized);
        // The states are not preserved, and the permission counts as verified because it was
        // granted a moment ago.
        reschedule(false, true);
    } else {
        screenCapturePermissionState.set(ScreenCapturePermissionState::settingsRequired);
        markPermissionRequired();
    }
}

// Uses the preflight check in place of a request and never shows the requesting state, so an
// exception can pass straight to the caller with nothing to restore.
Task<void> OverviewPreviewScheduler::refreshScreenCapturePermission()
{
    requireMainActor("OverviewPreviewScheduler::refreshScreenCapturePermission");
    const auto self = shared_from_this();
    if (!isPresentationActive_)
        co_return;
    const bool allowed = co_await authorizer_->preflightAccess();
    // Unlike the answer to a request, a preflight answer that arrives after previews became
    // inactive is dropped and the permission state stays as it was.
    if (!isPresentationActive_)
        co_return;
    if (allowed) {
        screenCapturePermissionState.set(ScreenCapturePermissionState::authorized);
        reschedule(false, true);
    } else {
        // A refusal found here counts as an attempted request too, and leads to the same settings
        // state as a refused request.
        didAttemptPermissionRequest_ = true;
        screenCapturePermissionState.set(ScreenCapturePermissionState::settingsRequired);
        markPermissionRequired();
    }
}

} // namespace sorvan
