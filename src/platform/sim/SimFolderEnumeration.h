#pragma once

#include "platform/FolderEnumeration.h"

#include <memory>

namespace sorvan::sim {

class SimDesktop;

// The simulated file system's folders hold the installed applications' bundles and the
// folders leading to them, in the order the applications are listed. A folder holding no
// installed application does not exist, so it cannot be read.
class SimFolderEnumeration final : public platform::FolderEnumeration {
public:
    explicit SimFolderEnumeration(std::shared_ptr<SimDesktop> desktop) : desktop_(std::move(desktop)) {}

    std::optional<std::vector<QUrl>> contentsOfFolder(const QUrl& folder) const override;

private:
    std::shared_ptr<SimDesktop> desktop_;
};

} // namespace sorvan::sim
