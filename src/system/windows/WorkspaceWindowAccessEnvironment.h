#pragma once

#include "foundation/Clock.h"
#include "foundation/MainExecutor.h"
#include "platform/Accessibility.h"
#include "platform/SystemWorkspace.h"
#include "system/spaces/WorkspaceSpaceAccess.h"

#include <cstdint>
#include <memory>

namespace sorvan {

// The process identifier of Sorvan itself.
std::int32_t thisProcessIdentifier();

// What the window-control actor works with: the platform's accessibility interface and
// running applications, the Space reads, the clock of its pauses and the main actor on which
// callers' checkpoints run. The program passes the real ones, tests the simulated desktop's
// and a virtual clock.
struct WorkspaceWindowAccessEnvironment {
    std::shared_ptr<platform::Accessibility> accessibility;
    std::shared_ptr<platform::SystemWorkspace> workspace;
    WorkspaceSpaceAccess spaceAccess;
    std::shared_ptr<Clock> clock;
    MainExecutor mainExecutor;
    // Sorvan's own process: the hit test ignores its windows (tests name a simulated one).
    std::int32_t ownProcessIdentifier = thisProcessIdentifier();
};

} // namespace sorvan
