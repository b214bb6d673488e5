#pragma once

#include "platform/WindowSystem.h"

#include <memory>

namespace sorvan::sim {

class SimDesktop;
class SimDynamicLoader;
class SimLoadedImages;
class SimObjectRuntime;
class SimSpaceBridge;

// Every platform facility, served by one simulated desktop. The loader, the image list, the
// object runtime and the Space bridge are kept typed so that tests can script them.
struct SimWindowSystem {
    std::shared_ptr<SimDesktop> desktop;
    std::shared_ptr<SimDynamicLoader> loader;
    std::shared_ptr<SimLoadedImages> loadedImages;
    std::shared_ptr<SimObjectRuntime> objectRuntime;
    std::shared_ptr<SimSpaceBridge> spaceBridge;
    platform::WindowSystem system;

    static SimWindowSystem over(std::shared_ptr<SimDesktop> desktop);
};

} // namespace sorvan::sim
