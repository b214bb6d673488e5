/*
 * Carries out one close request as a coroutine on the actor's strand, from validation through the
 * event to a last look at the window list. The event's own success is not taken as proof: only a
 * list without the window's id ends the call normally. A window still listed leaves as a thrown
 * FinderWindowControlFailure.
 */
#include "system/finder/FinderAppleEventWindowCloser.h"

#include "foundation/Log.h"
#include "system/finder/FinderAppleEvent.h"
#include "system/finder/FinderRunningProcessIDs.h"
#include "system/finder/FinderWindowCommand.h"
#include "system/finder/FinderWindowControlFailure.h"
#include "system/finder/FinderWindowValidation.h"

#include <algorithm>
#include <utility>

namespace sorvan {

FinderAppleEventWindowCloser::FinderAppleEventWindowCloser(const Executor& base, FinderControlEnvironment environment)
    : Actor(base)
    , environment_(std::move(environment))
{
}

Task<void> FinderAppleEventWindowCloser::close(FinderWindowPreviewIdentity identity)
{
    return onActor([self = shared_from_this(), identity] { return self->closeOnActor(identity); });
}

Task<void> FinderAppleEventWindowCloser::closeOnActor(FinderWindowPreviewIdentity identity)
{
    const FinderWindowControlOperation operation = FinderWindowControlOperation::close;
    // One enumerator serves the whole call.
    const std::shared_ptr<FinderWindowEnumerating> enumerator = environment_.enumerators();
    // Comes before the event, so that a window that fails validation is never sent a close. The
    // ids it yields are not needed here.
    co_await validateFinderWindow(*environment_.workspace, *enumerator, identity, operation);

    sendFinderWindowCommand(*environment_.appleEvents, finderWindowCloseEvent(identity.finderPID, identity.sourceWindowID),
                            QStringLiteral("close"), identity, operation);
    // The process is checked before the list is read, because a missing id proves a close only
    // while the same process is still there.
    checkFinderProcess(*environment_.workspace, identity, operation);
    // One look: the file manager replies once it has acted, so a window it still lists was
    // not closed.
    const std::vector<std::int64_t> ids = co_await finderWindowIDs(*enumerator, identity, operation);
    // For window 42, a list of 17 and 42 fails, while a list of 17 alone, or an empty one, passes.
    if (std::find(ids.begin(), ids.end(), identity.sourceWindowID) != ids.end()) {
        throw FinderWindowControlFailure(identity.sourceWindowID, operation,
                                         FinderWindowControlFailureCause::VerificationFailed{});
    }
    logInfo(lcFinderControl(), "Finder window close verified windowID=%1 finderPID=%2", identity.sourceWindowID,
            identity.finderPID);
}

} // namespace sorvan
