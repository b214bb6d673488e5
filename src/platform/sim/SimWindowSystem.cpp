#include "platform/sim/SimWindowSystem.h"

#include "platform/sim/SimAccessibility.h"
#include "platform/sim/SimDesktop.h"
#include "platform/sim/SimDisplayServices.h"
#include "platform/sim/SimDynamicLoader.h"
#include "platform/sim/SimProcessInformation.h"
#include "platform/sim/SimScreenList.h"
#include "platform/sim/SimSystemWorkspace.h"
#include "platform/sim/SimWindowList.h"

namespace sorvan::sim {

SimWindowSystem SimWindowSystem::over(std::shared_ptr<SimDesktop> desktop)
{
    auto loader = std::make_shared<SimDynamicLoader>(desktop);
    platform::WindowSystem system{loader, std::make_shared<SimWindowList>(desktop),
                                  std::make_shared<SimDisplayServices>(desktop),
                                  std::make_shared<SimScreenList>(desktop),
                                  std::make_shared<SimProcessInformation>(desktop),
                                  std::make_shared<SimAccessibility>(desktop),
                                  std::make_shared<SimSystemWorkspace>(desktop)};
    return SimWindowSystem{std::move(desktop), std::move(loader), std::move(system)};
}

} // namespace sorvan::sim
