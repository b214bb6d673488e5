#include "platform/sim/SimDesktop.h"

#include <stdexcept>

namespace sorvan::sim {

void SimDesktop::installApplication(SimInstalledApplication application)
{
    if (application.bundleIdentifier.isEmpty() || application.path.isEmpty()) {
        throw std::invalid_argument("an installed application needs a bundle identifier and a path");
    }
    change([&](SimDesktopState& state) {
        auto& installed = state.desktop.installedApplications;
        std::erase_if(installed, [&](const SimInstalledApplication& a) {
            return a.bundleIdentifier == application.bundleIdentifier;
        });
        installed.push_back(std::move(application));
    });
}

std::vector<SimOpenRequest> SimDesktop::openRequests() const
{
    std::lock_guard lock(mutex_);
    return state_.launches.requests;
}

} // namespace sorvan::sim
