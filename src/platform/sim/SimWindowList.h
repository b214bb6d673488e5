#pragma once

#include "platform/WindowList.h"

#include <memory>

namespace sorvan::sim {

class SimDesktop;

// The window list of the simulated desktop: one description per window, built from the model
// and the test's description edits.
class SimWindowList final : public platform::WindowList {
public:
    explicit SimWindowList(std::shared_ptr<SimDesktop> desktop) : desktop_(std::move(desktop)) {}

    std::optional<platform::Value> copyWindowInfo(std::uint32_t options, std::uint32_t relativeToWindow) override;
    std::optional<platform::Value> createDescriptionFromArray(const std::vector<std::uint32_t>& windowNumbers) override;

private:
    std::shared_ptr<SimDesktop> desktop_;
};

} // namespace sorvan::sim
