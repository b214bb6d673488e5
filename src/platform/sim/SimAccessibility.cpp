/*
 * Answers the accessibility interface from the simulated desktop's state. Each method passes the
 * name of the system function it imitates to the desktop, together with a lambda that reads the
 * state or, for observers, changes it. The elements and observers made here share ownership of the
 * same desktop, so later calls on them work on that one model.
 */
#include "platform/sim/SimAccessibility.h"

#include "platform/sim/SimAccessibilityElement.h"
#include "platform/sim/SimAccessibilityObserver.h"
#include "platform/sim/SimDesktop.h"

#include <algorithm>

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
    // The prompt goes to the desktop as a second call under its own name, and only when trust is
    // missing. The result was read before it, so it does not reflect anything the prompt might
    // change.
    if (prompt && !trusted) {
        desktop_->answer(QStringLiteral("AXIsProcessTrustedWithOptions.prompt"), [](const SimDesktopState&) { return 0; });
    }
    return trusted;
}

platform::AccessibilityElement SimAccessibility::createApplication(std::int32_t pid) const
{
    // The lambda looks at nothing and its 0 is dropped; the call is made for its name alone.
    // Neither trust nor the pid is checked, so an element can be created for a process that does
    // not run.
    desktop_->answer(QStringLiteral("AXUIElementCreateApplication"), [](const SimDesktopState&) { return 0; });
    return std::make_shared<SimAccessibilityElement>(desktop_, pid, SimAccessibilityElement::Application{});
}

platform::AccessibilityElement SimAccessibility::createSystemWide() const
{
    desktop_->answer(QStringLiteral("AXUIElementCreateSystemWide"), [](const SimDesktopState&) { return 0; });
    return desktop_->systemWideElement();
}

platform::AXError SimAccessibility::createObserver(std::int32_t pid, platform::AccessibilityObserverCallback callback,
                                                  platform::AccessibilityObserver& observer)
{
    // Made before the state is entered, so that the record and the caller's reference can name the
    // same object. On failure it is not handed out, and the caller's observer stays as it was.
    auto made = std::make_shared<SimAccessibilityObserver>(desktop_, pid, std::move(callback));
    const platform::AXError result =
        desktop_->answerChanging(QStringLiteral("AXObserverCreate"), [&](SimDesktopState& state) {
            // The order decides which error wins: an untrusted program gets apiDisabled even for a
            // pid with a scripted error, and a scripted error is given even for a pid that does
            // not run.
            if (!state.desktop.accessibilityTrusted) {
                return platform::AXErrorCode::apiDisabled;
            }
            if (const auto scripted = state.observers.creationErrors.find(pid);
                scripted != state.observers.creationErrors.end()) {
                return scripted->second;
            }
            const auto& processes = state.desktop.processes;
            // Terminated processes can still be in the list, so a matching pid alone is not
            // enough.
            const bool runs = std::any_of(processes.begin(), processes.end(),
                                          [&](const SimProcess& p) { return p.pid == pid && !p.terminated; });
            if (!runs) {
                return platform::AXErrorCode::cannotComplete;
            }
            // The counter moves on with each success: at 7, this observer gets 7 and the next gets
            // 8. attach() gives the observer the key its record is stored under.
            const std::uint64_t id = state.observers.nextID++;
            state.observers.observers.emplace(id, SimObserverRecord{pid, made, nullptr, 0, {}});
            made->attach(id);
            return platform::AXErrorCode::success;
        });
    if (result == platform::AXErrorCode::success) {
        observer = std::move(made);
    }
    return result;
}

std::optional<platform::AccessibilityValue> SimAccessibility::createPointValue(WorkspacePoint point) const
{
    // Point and size creation share one refusal flag and one call name, so a script that refuses
    // one refuses both.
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
