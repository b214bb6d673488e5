#pragma once

#include "platform/ApplicationIcons.h"

#include <memory>

namespace sorvan::sim {

class SimDesktop;

// The simulated desktop's application icons: a rounded square in the application's colour
// (the colour its windows are drawn in) with the first letter of its name. A running
// application is named by its process, an installed one by its bundle's display name.
// Needs a running Qt Gui application (for its fonts); thread-safe.
class SimApplicationIcons final : public platform::ApplicationIcons {
public:
    explicit SimApplicationIcons(std::shared_ptr<SimDesktop> desktop) : desktop_(std::move(desktop)) {}

    std::optional<platform::ScreenCaptureImage> icon(const QString& bundleIdentifier, int side) const override;

    static constexpr int maximumSide = 1024;

private:
    std::shared_ptr<SimDesktop> desktop_;
};

} // namespace sorvan::sim
