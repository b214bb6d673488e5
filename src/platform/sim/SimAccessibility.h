#pragma once

#include "platform/Accessibility.h"

#include <memory>

namespace sorvan::sim {

class SimDesktop;

// The accessibility interface of the simulated desktop: its trust is the desktop's, its
// elements are SimAccessibilityElements over it.
class SimAccessibility final : public platform::Accessibility {
public:
    explicit SimAccessibility(std::shared_ptr<SimDesktop> desktop) : desktop_(std::move(desktop)) {}

    bool isProcessTrusted() const override;
    // The prompt is counted (as "AXIsProcessTrustedWithOptions.prompt"); it grants nothing by
    // itself: the user would still have to allow the program in the settings.
    bool isProcessTrustedWithOptions(bool prompt) override;
    platform::AccessibilityElement createApplication(std::int32_t pid) const override;
    platform::AccessibilityElement createSystemWide() const override;
    // Fails with apiDisabled without trust, with a failure scripted for the process, and with
    // cannotComplete for a process that does not run.
    platform::AXError createObserver(std::int32_t pid, platform::AccessibilityObserverCallback callback,
                                     platform::AccessibilityObserver& observer) override;
    std::optional<platform::AccessibilityValue> createPointValue(WorkspacePoint point) const override;
    std::optional<platform::AccessibilityValue> createSizeValue(WorkspaceSize size) const override;

private:
    std::shared_ptr<SimDesktop> desktop_;
};

} // namespace sorvan::sim
