/*
 * Carries out one open request as a coroutine: validate, restore, bring the window forward inside
 * the file manager, bring the file manager itself forward, then poll until both show. The window
 * and the application are activated separately, and the result is accepted only when a single
 * round of checks finds both in front. Work on the workspace's frontmost and activation state is
 * sent to the main actor and awaited, which frees this actor's strand meanwhile.
 */
#include "system/finder/FinderAppleEventWindowOpener.h"

#include "foundation/Log.h"
#include "system/finder/FinderAppleEvent.h"
#include "system/finder/FinderAppleEventWindowPropertyAccess.h"
#include "system/finder/FinderAppleEventWindowStateController.h"
#include "system/finder/FinderRunningProcessIDs.h"
#include "system/finder/FinderVerificationPause.h"
#include "system/finder/FinderWindowCommand.h"
#include "system/finder/FinderWindowControlFailure.h"
#include "system/finder/FinderWindowValidation.h"

#include <optional>
#include <utility>
#include <vector>

namespace sorvan {

namespace {

using Cause = FinderWindowControlFailureCause;

// Asks the file-manager process to come to the front; true when the system accepted.
bool activateOnMainActor(platform::SystemWorkspace& workspace, std::int32_t pid)
{
    // The running check comes first and short-circuits, so activate is not called for a process
    // that is gone.
    return workspace.runningApplication(pid).has_value() && workspace.activate(pid);
}

std::optional<std::int32_t> frontmostPIDOnMainActor(const platform::SystemWorkspace& workspace)
{
    // Without a frontmost application this is nothing, which compares unequal to every process
    // identifier.
    const std::optional<platform::RunningApplication> frontmost = workspace.frontmostApplication();
    return frontmost ? std::optional(frontmost->processIdentifier) : std::nullopt;
}

} // namespace

FinderAppleEventWindowOpener::FinderAppleEventWindowOpener(const Executor& base, FinderControlEnvironment environment)
    : Actor(base)
    , base_(base)
    , environment_(std::move(environment))
{
}

Task<void> FinderAppleEventWindowOpener::open(FinderWindowPreviewIdentity identity)
{
    return onActor([self = shared_from_this(), identity] { return self->openOnActor(identity); });
}

Task<void> FinderAppleEventWindowOpener::openOnActor(FinderWindowPreviewIdentity identity)
{
    const FinderWindowControlOperation operation = FinderWindowControlOperation::open;
    // One enumerator serves the whole call.
    const std::shared_ptr<FinderWindowEnumerating> enumerator = environment_.enumerators();
    co_await validateFinderWindow(*environment_.workspace, *enumerator, identity, operation);

    // A minimised window comes back first; its failure (a restore's) passes unchanged.
    const auto access = std::make_shared<FinderAppleEventWindowPropertyAccess>(base_, environment_);
    // The property access and the controller are actors of their own, built on base_, which is why
    // the opener keeps that executor besides its own strand.
    const auto restorer =
        std::make_shared<FinderAppleEventWindowStateController>(base_, access, environment_.screens, environment_.clock);
    co_await restorer->setCollapsed(false, identity);

    sendFinderWindowCommand(*environment_.appleEvents,
                            finderWindowActivateEvent(identity.finderPID, identity.sourceWindowID),
                            QStringLiteral("activate"), identity, operation);
    // The restore and the event take time in which the process can end, so it is checked again
    // before its identifier is used to activate it.
    checkFinderProcess(*environment_.workspace, identity, operation);
    auto activate = [workspace = environment_.workspace, pid = identity.finderPID] {
        return activateOnMainActor(*workspace, pid);
    };
    const bool activated = co_await environment_.mainActor.run(std::move(activate));
    // A refusal ends the call at once, without any polling.
    if (!activated)
        throw FinderWindowControlFailure(identity.sourceWindowID, operation,
                                         Cause::FinderApplicationActivationRejected{identity.finderPID});

    for (int checks = 1;; ++checks) {
        const std::vector<std::int64_t> ids = co_await finderWindowIDs(*enumerator, identity, operation);
        // The first id is taken as the front window. An empty list gives nothing, so it fails this
        // round and does not end the loop.
        const std::optional<std::int64_t> frontWindow = ids.empty() ? std::nullopt : std::optional(ids.front());
        auto readFrontmost = [workspace = environment_.workspace] { return frontmostPIDOnMainActor(*workspace); };
        const std::optional<std::int32_t> frontPID = co_await environment_.mainActor.run(std::move(readFrontmost));
        // Both must hold in the same round: the right window in a background application, or
        // another window in the frontmost one, goes on to the next check.
        if (frontWindow == identity.sourceWindowID && frontPID == identity.finderPID) {
            logInfo(lcFinderControl(), "Finder window activation verified windowID=%1 finderPID=%2",
                    identity.sourceWindowID, identity.finderPID);
            co_return;
        }
        // The pause comes before the limit is tested, so the last failed check waits too: 15
        // checks and 15 pauses, about 1.5 s besides the time the reads take.
        co_await verificationPause(*environment_.clock, activationCheckInterval);
        // The failure carries what the last round saw, either of which may be nothing.
        if (checks == maximumActivationChecks)
            throw FinderWindowControlFailure(identity.sourceWindowID, operation,
                                             Cause::ActivationVerificationFailed{frontWindow, frontPID});
    }
}

} // namespace sorvan
