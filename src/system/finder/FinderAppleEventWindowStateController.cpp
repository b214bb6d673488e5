/*
 * Drives one window's minimised state, frame or place in a layout by writing through the property
 * access and then polling until the window agrees. Public calls hop onto the actor's strand and
 * run the matching OnActor coroutine; these call one another directly, being on the strand
 * already. Minimising, maximising and layout start with validateWindow, and changes of bounds go
 * through a write step followed by a settling step. Settling only reports where the window came to
 * rest, so the callers compare that result with the target themselves. Frames kept by maximising
 * feed a later restore.
 */
#include "system/finder/FinderAppleEventWindowStateController.h"

#include "foundation/Log.h"
#include "platform/AppleEventDescriptor.h"
#include "system/finder/FinderVerificationPause.h"
#include "system/finder/FinderWindowControlFailure.h"

#include <optional>
#include <utility>
#include <vector>

namespace sorvan {

namespace {

using Cause = FinderWindowControlFailureCause;
using Operation = FinderWindowControlOperation;

// The one test of whether a frame was reached: settling uses it to stop early and the callers use
// it for the final verdict, so the two cannot disagree. It is looser than the exact == with which
// settling detects standstill.
bool boundsMatch(const FinderWindowBounds& actual, const FinderWindowBounds& target)
{
    return frameMatchesVisibleFrame(actual.rect(), target.rect());
}

// Being noreturn, it lets callers dereference an optional right after their check without an else
// branch. It logs nothing; a caller that wants a log line has to write it first.
[[noreturn]] void fail(const FinderWindowPreviewIdentity& identity, Operation operation, Cause cause)
{
    throw FinderWindowControlFailure(identity.sourceWindowID, operation, std::move(cause));
}

} // namespace

FinderAppleEventWindowStateController::FinderAppleEventWindowStateController(
    const Executor& base, std::shared_ptr<FinderWindowPropertyAccess> access, FinderWindowScreensReader screens,
    std::shared_ptr<Clock> clock, std::chrono::nanoseconds verificationInterval)
    : Actor(base)
    , access_(std::move(access))
    , screens_(std::move(screens))
    , clock_(std::move(clock))
    , verificationInterval_(verificationInterval)
{
}

Task<bool> FinderAppleEventWindowStateController::setCollapsed(bool collapsed, FinderWindowPreviewIdentity identity)
{
    // The lambda holds a shared_ptr to the controller and its own copies of the arguments, so it
    // depends on nothing in the caller's scope. shared_from_this needs an owning shared_ptr and
    // throws std::bad_weak_ptr without one.
    return onActor([self = shared_from_this(), collapsed, identity] { return self->setCollapsedOnActor(collapsed, identity); });
}

Task<void> FinderAppleEventWindowStateController::setMaximized(bool maximized, FinderWindowPreviewIdentity identity)
{
    return onActor(
        [self = shared_from_this(), maximized, identity] { return self->setMaximizedOnActor(maximized, identity); });
}

Task<WorkspaceRect> FinderAppleEventWindowStateController::placeWindow(WindowLayoutSelection selection,
                                                                      FinderWindowPreviewIdentity identity)
{
    return onActor([self = shared_from_this(), selection, identity] { return self->placeWindowOnActor(selection, identity); });
}

Task<FinderWindowBounds> FinderAppleEventWindowStateController::settleBounds(FinderWindowBounds target,
                                                                            FinderWindowPreviewIdentity identity,
                                                                            Operation operation)
{
    return onActor([self = shared_from_this(), target, identity, operation] {
        return self->settleBoundsOnActor(target, identity, operation);
    });
}

Task<void> FinderAppleEventWindowStateController::applyBounds(FinderWindowBounds bounds,
                                                              FinderWindowPreviewIdentity identity, Operation operation)
{
    return onActor([self = shared_from_this(), bounds, identity, operation] {
        return self->applyBoundsOnActor(bounds, identity, operation);
    });
}

// Parameters come by value because a coroutine frame copies them, whereas a reference could dangle
// once the caller has gone on during a wait.
Task<bool> FinderAppleEventWindowStateController::setCollapsedOnActor(bool collapsed, FinderWindowPreviewIdentity identity)
{
    // The operation only labels failures and property calls; the value written comes from
    // collapsed.
    const Operation operation = collapsed ? Operation::minimize : Operation::restore;
    co_await access_->validateWindow(identity, operation);
    const bool current = co_await access_->readBoolean(FinderWindowProperty::collapsed, identity, operation);
    if (current == collapsed)
        co_return current;
    co_await access_->setProperty(platform::AppleEventDescriptor::boolean(collapsed), FinderWindowProperty::collapsed,
                                  identity, operation);
    // Reads first and pauses after a mismatch, so a window that changes at once costs no pause.
    // Twenty mismatching reads, each followed by a pause, end in failure: at the default 100 ms
    // that is about two seconds plus the time of the reads.
    for (int pauses = 0;;) {
        const bool read = co_await access_->readBoolean(FinderWindowProperty::collapsed, identity, operation);
        if (read == collapsed) {
            logInfo(lcFinderControl(), "Finder window state verified property=collapsed windowID=%1 finderPID=%2 value=%3",
                    identity.sourceWindowID, identity.finderPID, read);
            co_return read;
        }
        co_await verificationPause(*clock_, verificationInterval_);
        if (++pauses == maximumVerificationReads) {
            fail(identity, operation,
                 Cause::StateVerificationFailed{propertyName(FinderWindowProperty::collapsed), collapsed, read});
        }
    }
}

Task<WorkspaceRect> FinderAppleEventWindowStateController::placeWindowOnActor(WindowLayoutSelection selection,
                                                                             FinderWindowPreviewIdentity identity)
{
    const Operation operation = Operation::layout;
    co_await access_->validateWindow(identity, operation);
    // Checked before any write, so a window of fixed size is refused without being moved.
    const bool resizable = co_await access_->readBoolean(FinderWindowProperty::resizable, identity, operation);
    if (!resizable)
        fail(identity, operation, Cause::WindowNotResizable{});
    // The present frame serves only to choose the screen; the target comes from the template cell.
    const FinderWindowBounds current = co_await access_->readBounds(identity, operation);

    const std::vector<FinderWindowScreen> screens = co_await screens_();
    const std::optional<WorkspaceRect> visible = FinderWindowScreen::bestScreen(current.rect(), screens);
    const std::optional<WorkspaceRect> cell =
        visible ? selection.layoutTemplate.cellFrame(selection.cell, *visible) : std::nullopt;
    const std::optional<FinderWindowBounds> target = cell ? FinderWindowBounds::fromRect(*cell) : std::nullopt;
    // One check covers three steps: no screen chosen, no cell frame, or a cell that does not
    // convert to bounds. Passing it also proves that visible holds a value, which the dereference
    // further down relies on.
    if (!target)
        fail(identity, operation, Cause::ScreenUnavailable{});

    co_await applyBoundsOnActor(*target, identity, operation);
    // The result is not compared with the cell here, because a size the file manager insists on is
    // acceptable in a layout. It becomes the input of the alignment instead.
    FinderWindowBounds actual = co_await settleBoundsOnActor(*target, identity, operation);

    // The file manager may keep another size (a minimum width, say): the window then goes to
    // its place in the cell for the size it has.
    const std::optional<WorkspaceRect> alignedFrame = selection.layoutTemplate.alignedFrame(
        selection.cell, *visible, WorkspaceSize{double(actual.width()), double(actual.height())});
    const std::optional<FinderWindowBounds> aligned =
        alignedFrame ? FinderWindowBounds::fromRect(*alignedFrame) : std::nullopt;
    if (!aligned)
        fail(identity, operation, Cause::InvalidWindowBounds{actual.description()});
    // Only the origin is compared, since the aligned frame was computed from the size the window
    // already has. If the cell starts at left 0 and the aligned frame at left 100, the window is
    // written and settled a second time; with equal origins both steps are skipped.
    if (aligned->left != actual.left || aligned->top != actual.top) {
        co_await applyBoundsOnActor(*aligned, identity, operation);
        actual = co_await settleBoundsOnActor(*aligned, identity, operation);
    }

    // Judged against the aligned frame, not the cell, so a window that kept another size can still
    // pass.
    if (!boundsMatch(actual, *aligned)) {
        // Built as a local rather than through fail so that its message can be logged before it is
        // thrown.
        const FinderWindowControlFailure failure(identity.sourceWindowID, operation,
                                                 Cause::BoundsVerificationFailed{*aligned, actual});
        logError(lcFinderControl(), "Finder layout failed: %1", failure.localizedMessage());
        throw failure;
    }
    logInfo(lcFinderControl(), "Finder layout windowID=%1 cell=[%2] aligned=[%3] actual=[%4]", identity.sourceWindowID,
            target->description(), aligned->description(), actual.description());
    co_return actual.rect();
}

Task<void> FinderAppleEventWindowStateController::setMaximizedOnActor(bool maximized,
                                                                     FinderWindowPreviewIdentity identity)
{
    const Operation operation = maximized ? Operation::maximize : Operation::restoreSize;
    co_await access_->validateWindow(identity, operation);
    if (!maximized) {
        // Looked up after the window check, so a missing frame is reported only for a window that
        // passed it.
        const auto kept = restoreFrames_.find(identity);
        if (kept == restoreFrames_.end())
            fail(identity, operation, Cause::RestoreFrameUnavailable{});
        // Copied out before the wait: another operation may insert into the map meanwhile, and a
        // rehash would invalidate the iterator. For the same reason the entry is erased by key
        // afterwards.
        const FinderWindowBounds frame = kept->second;
        co_await applyVerifiedBounds(frame, identity, operation);
        // Forgotten only once the frame is back, so a failed restore can be tried again.
        restoreFrames_.erase(identity);
        co_return;
    }
    const FinderWindowBounds current = co_await access_->readBounds(identity, operation);
    const std::vector<FinderWindowScreen> screens = co_await screens_();
    const std::optional<WorkspaceRect> visible = FinderWindowScreen::bestScreen(current.rect(), screens);
    const std::optional<FinderWindowBounds> target = visible ? FinderWindowBounds::fromRect(*visible) : std::nullopt;
    if (!target)
        fail(identity, operation, Cause::ScreenUnavailable{});
    // A window that fills the screen already keeps the frame saved when it was maximised.
    if (!boundsMatch(current, *target))
        restoreFrames_.insert_or_assign(identity, current);
    // The old frame is stored before this write, so a maximise that fails verification can still
    // be undone by a restore.
    co_await applyVerifiedBounds(*target, identity, operation);
}

// Unlike a layout, this accepts no other size: a window that settles away from the target is a
// failure.
Task<FinderWindowBounds> FinderAppleEventWindowStateController::applyVerifiedBounds(FinderWindowBounds target,
                                                                                   FinderWindowPreviewIdentity identity,
                                                                                   Operation operation)
{
    co_await applyBoundsOnActor(target, identity, operation);
    const FinderWindowBounds actual = co_await settleBoundsOnActor(target, identity, operation);
    if (!boundsMatch(actual, target))
        fail(identity, operation, Cause::BoundsVerificationFailed{target, actual});
    co_return actual;
}

Task<FinderWindowBounds> FinderAppleEventWindowStateController::settleBoundsOnActor(FinderWindowBounds target,
                                                                                   FinderWindowPreviewIdentity identity,
                                                                                   Operation operation)
{
    // A window already at the target returns after this single read, without a pause.
    FinderWindowBounds reading = co_await access_->readBounds(identity, operation);
    if (boundsMatch(reading, target))
        co_return reading;
    FinderWindowBounds previous = reading;
    int stableReads = 0;
    for (int reads = 1;; ++reads) {
        co_await verificationPause(*clock_, verificationInterval_);
        reading = co_await access_->readBounds(identity, operation);
        // The limit is tested together with the match, so the twentieth re-read is returned
        // whatever it shows.
        if (reads == maximumVerificationReads || boundsMatch(reading, target))
            co_return reading;
        // Compares with the previous reading, not the target. For readings A, B, B, B, B the first
        // B resets the count, the next two raise it to 1 and 2, and the last one returns.
        if (reading == previous) {
            // Three re-reads in a row that each equal the one before: the window has stopped.
            if (stableReads >= 2)
                co_return reading;
            ++stableReads;
        } else {
            stableReads = 0;
        }
        previous = reading;
    }
}

Task<void> FinderAppleEventWindowStateController::applyBoundsOnActor(FinderWindowBounds bounds,
                                                                    FinderWindowPreviewIdentity identity,
                                                                    Operation operation)
{
    // Asked immediately before the write, so cancellation that arrives during earlier reads or
    // pauses still prevents the next move, including the second one of a layout.
    const bool cancelled = co_await isCancelled();
    if (cancelled)
        fail(identity, operation, Cause::OperationCancelled{});
    co_await access_->writeBounds(bounds, identity, operation);
}

} // namespace sorvan
