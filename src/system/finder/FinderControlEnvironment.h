#pragma once

#include "foundation/Clock.h"
#include "foundation/MainExecutor.h"
#include "platform/AppleEventSending.h"
#include "platform/SystemWorkspace.h"
#include "system/finder/FinderWindowEnumerating.h"
#include "system/spaces/FinderWindowScreen.h"

#include <memory>

namespace sorvan {

// What the controls of file-manager windows work with: the running applications (the
// file-manager process check, activation, the frontmost application), the sending of events,
// a fresh enumerator for each action, the screens, the clock of their pauses and the main
// actor. The composition root passes the platform's; tests the simulated desktop's and a
// virtual clock.
struct FinderControlEnvironment {
    std::shared_ptr<platform::SystemWorkspace> workspace;
    std::shared_ptr<platform::AppleEventSending> appleEvents;
    FinderWindowEnumeratorFactory enumerators;
    FinderWindowScreensReader screens;
    std::shared_ptr<Clock> clock;
    MainExecutor mainActor;
};

} // namespace sorvan
