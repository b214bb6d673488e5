#include "platform/sim/SimDesktop.h"

#include <stdexcept>

namespace sorvan::sim {

void SimDesktop::installApplication(SimInstalledApplication application)
{
    if (application.path.isEmpty()) {
        throw std::invalid_argument("an installed application needs a path");
    }
    // Without an identifier it is a folder named like a bundle but without an information
    // dictionary: it stands in the folders, replacing only what lies at its path.
    change([&](SimDesktopState& state) {
        auto& installed = state.desktop.installedApplications;
        std::erase_if(installed, [&](const SimInstalledApplication& a) {
            return application.bundleIdentifier.isEmpty() ? a.path == application.path
                                                           : a.bundleIdentifier == application.bundleIdentifier;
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
