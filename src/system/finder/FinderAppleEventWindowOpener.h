#pragma once

#include "foundation/Actor.h"
#include "system/finder/FinderControlEnvironment.h"
#include "system/finder/FinderWindowOpening.h"

#include <chrono>
#include <memory>

namespace sorvan {

// Brings a file-manager window to the front: checks the process and that the window is
// listed once, restores it when it is minimised (through a state controller made for the
// call), sends the activate event, activates the file manager on the main actor, then checks
// up to 15 times, 0.1 s apart, that the window is the file manager's first and the file
// manager the frontmost application. Failures carry the action open, except the restore's,
// which pass unchanged. Lines go to "FinderControl".
//
// An actor: the event send blocks it; the checks, the main-actor steps and the pauses do not,
// so openings of different windows may interleave. Cancellation cuts the pauses short but
// not the checks. It keeps nothing between calls. Owned by shared_ptr.
class FinderAppleEventWindowOpener final : public Actor,
                                           public FinderWindowOpening,
                                           public std::enable_shared_from_this<FinderAppleEventWindowOpener> {
public:
    static constexpr int maximumActivationChecks = 15;
    static constexpr std::chrono::milliseconds activationCheckInterval{100};

    // base: the executor the actor's strand serialises on, and the one of the property access
    // and state controller each opening makes.
    FinderAppleEventWindowOpener(const Executor& base, FinderControlEnvironment environment);

    Task<void> open(FinderWindowPreviewIdentity identity) override;

private:
    Task<void> openOnActor(FinderWindowPreviewIdentity identity);

    Executor base_;
    FinderControlEnvironment environment_;
};

} // namespace sorvan
