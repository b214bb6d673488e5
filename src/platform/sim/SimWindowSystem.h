#pragma once

#include "platform/WindowSystem.h"

#include <memory>

namespace sorvan::sim {

class SimDesktop;
class SimDynamicLoader;

// Every platform facility, served by one simulated desktop. The loader is kept typed so that
// tests can remove libraries and functions from it.
struct SimWindowSystem {
    std::shared_ptr<SimDesktop> desktop;
    std::shared_ptr<SimDynamicLoader> loader;
    platform::WindowSystem system;

    static SimWindowSystem over(std::shared_ptr<SimDesktop> desktop);
};

} // namespace sorvan::sim
