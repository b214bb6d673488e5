#pragma once

#include "foundation/Actor.h"
#include "system/finder/FinderControlEnvironment.h"
#include "system/finder/FinderWindowClosing.h"

#include <memory>

namespace sorvan {

// Closes a file-manager window: checks the process and that the window is listed once, sends
// the close event, checks the process again and reads the file manager's list once more;
// there is no waiting. Failures carry the action close. Lines go to "FinderControl".
//
// An actor: the event send blocks it; the id reads do not. It keeps nothing between calls.
// Owned by shared_ptr.
class FinderAppleEventWindowCloser final : public Actor,
                                           public FinderWindowClosing,
                                           public std::enable_shared_from_this<FinderAppleEventWindowCloser> {
public:
    // base: the executor the actor's strand serialises on.
    FinderAppleEventWindowCloser(const Executor& base, FinderControlEnvironment environment);

    Task<void> close(FinderWindowPreviewIdentity identity) override;

private:
    Task<void> closeOnActor(FinderWindowPreviewIdentity identity);

    FinderControlEnvironment environment_;
};

} // namespace sorvan
