#pragma once

#include "platform/WindowSystem.h"

#include <memory>

namespace sorvan::sim {

class SimApplicationBundles;
class SimDesktop;
class SimDynamicLoader;
class SimFileManager;
class SimLoadedImages;
class SimObjectRuntime;
class SimSpaceBridge;
class SimUserDefaultsSuites;

// Every platform facility, served by one simulated desktop. The loader, the image list, the
// object runtime, the Space bridge, the file manager, the installed bundles and the other
// domains' defaults are kept typed so that tests can script them.
struct SimWindowSystem {
    std::shared_ptr<SimDesktop> desktop;
    std::shared_ptr<SimDynamicLoader> loader;
    std::shared_ptr<SimLoadedImages> loadedImages;
    std::shared_ptr<SimObjectRuntime> objectRuntime;
    std::shared_ptr<SimSpaceBridge> spaceBridge;
    std::shared_ptr<SimFileManager> fileManager;
    std::shared_ptr<SimApplicationBundles> bundles;
    std::shared_ptr<SimUserDefaultsSuites> defaultsSuites;
    platform::WindowSystem system;

    static SimWindowSystem over(std::shared_ptr<SimDesktop> desktop);
};

} // namespace sorvan::sim
