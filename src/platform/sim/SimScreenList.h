#pragma once

#include "platform/ScreenList.h"
#include "platform/sim/SimDesktopSetup.h"

#include <memory>

namespace sorvan::sim {

class SimDesktop;

// The screen of a display, its frames flipped against the primary display's height.
platform::Screen simScreenOf(const SimDisplay& display, double primaryHeight);

// The screens of the simulated desktop, one per display, primary first, with frames flipped
// into the framework's bottom-left coordinates.
class SimScreenList final : public platform::ScreenList {
public:
    explicit SimScreenList(std::shared_ptr<SimDesktop> desktop) : desktop_(std::move(desktop)) {}

    std::vector<platform::Screen> screens() const override;
    bool screensHaveSeparateSpaces() const override;

private:
    std::shared_ptr<SimDesktop> desktop_;
};

} // namespace sorvan::sim
