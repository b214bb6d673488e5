#include "platform/sim/SimAccessibility.h"

#include "platform/sim/SimAccessibilityElement.h"
#include "platform/sim/SimDesktop.h"

namespace sorvan::sim {

bool SimAccessibility::isProcessTrusted() const
{
    return desktop_->answer(QStringLiteral("AXIsProcessTrusted"),
                            [](const SimDesktopState& state) { return state.desktop.accessibilityTrusted; });
}

bool SimAccessibility::isProcessTrustedWithOptions(bool prompt)
{
    const bool trusted = desktop_->answer(QStringLiteral("AXIsProcessTrustedWithOptions"),
                                          [](const SimDesktopState& state) { return state.desktop.accessibilityTrusted; });
    if (prompt && !trusted) {
        desktop_->answer(QStringLiteral("AXIsProcessTrustedWithOptions.prompt"), [](const SimDesktopState&) { return 0; });
    }
    return trusted;
}

platform::AccessibilityElement SimAccessibility::createApplication(std::int32_t pid) const
{
    desktop_->answer(QStringLiteral("AXUIElementCreateApplication"), [](const SimDesktopState&) { return 0; });
    return std::make_shared<SimAccessibilityElement>(desktop_, pid, SimAccessibilityElement::Application{});
}

platform::AccessibilityElement SimAccessibility::createSystemWide() const
{
    desktop_->answer(QStringLiteral("AXUIElementCreateSystemWide"), [](const SimDesktopState&) { return 0; });
    return desktop_->systemWideElement();
}

std::optional<platform::AccessibilityValue> SimAccessibility::createPointValue(WorkspacePoint point) const
{
    const bool refused = desktop_->answer(QStringLiteral("AXValueCreate"), [](const SimDesktopState& state) {
        return state.accessibility.refusesValueCreation;
    });
    return refused ? std::nullopt : std::optional(platform::AccessibilityValue::fromPoint(point));
}

std::optional<platform::AccessibilityValue> SimAccessibility::createSizeValue(WorkspaceSize size) const
{
    const bool refused = desktop_->answer(QStringLiteral("AXValueCreate"), [](const SimDesktopState& state) {
        return state.accessibility.refusesValueCreation;
    });
    return refused ? std::nullopt : std::optional(platform::AccessibilityValue::fromSize(size));
}

} // namespace sorvan::sim
