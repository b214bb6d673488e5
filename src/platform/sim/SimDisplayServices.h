/*
 * Declares the display queries answered from a shared SimDesktop; the object keeps no display data
 * itself, so answers can differ once the desktop changes.
 */
#pragma once

#include "platform/DisplayServices.h"

#include <memory>

namespace sorvan::sim {

// A forward declaration is enough, since the header only holds a shared_ptr to it.
class SimDesktop;

class SimDisplayServices final : public platform::DisplayServices {
public:
    explicit SimDisplayServices(std::shared_ptr<SimDesktop> desktop) : desktop_(std::move(desktop)) {}

    std::vector<std::uint32_t> activeDisplays() const override;
    WorkspaceRect bounds(std::uint32_t display) const override;
    std::optional<QString> uuidString(std::uint32_t display) const override;
    std::uint32_t vendorNumber(std::uint32_t display) const override;
    std::uint32_t modelNumber(std::uint32_t display) const override;
    std::uint32_t serialNumber(std::uint32_t display) const override;

private:
    std::shared_ptr<SimDesktop> desktop_;
};

} // namespace sorvan::sim
