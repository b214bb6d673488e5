#pragma once

#include "platform/DisplaySettings.h"

#include <memory>

namespace sorvan::sim {

class SimDesktop;

// The simulated desktop's display preferences; a test changes them with
// SimDesktop::setDisplayPreferences.
class SimDisplaySettings final : public platform::DisplaySettings {
public:
    explicit SimDisplaySettings(std::shared_ptr<SimDesktop> desktop) : desktop_(std::move(desktop)) {}

    platform::DisplayPreferences preferences() const override;

private:
    std::shared_ptr<SimDesktop> desktop_;
};

} // namespace sorvan::sim
