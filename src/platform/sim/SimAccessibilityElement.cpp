#include "platform/sim/SimAccessibilityElement.h"

#include "platform/PrivateWindowServerFunctions.h"
#include "platform/sim/SimDesktop.h"


namespace sorvan::sim {

using platform::AXError;
namespace AXErrorCode = platform::AXErrorCode;

SimAccessibilityElement::SimAccessibilityElement(std::weak_ptr<const SimDesktop> desktop, std::int32_t pid,
                                                 Target target)
    : desktop_(std::move(desktop))
    , pid_(pid)
    , target_(std::move(target))
{
}

AXError SimAccessibilityElement::processIdentifier(std::int32_t& pid) const
{
    const auto desktop = desktop_.lock();
    if (!desktop) {
        return AXErrorCode::invalidUIElement;
    }
    return desktop->answer(QStringLiteral("AXUIElementGetPid"), [&](const SimDesktopState& state) {
        const auto failure = state.script.processIdentifierErrors.find(pid_);
        if (failure != state.script.processIdentifierErrors.end()) {
            return failure->second;
        }
        pid = pid_;
        return AXErrorCode::success;
    });
}

AXError SimAccessibilityElement::windowNumber(std::uint32_t& number) const
{
    const auto desktop = desktop_.lock();
    if (!desktop) {
        return AXErrorCode::invalidUIElement;
    }
    return desktop->answer(platform::PrivateWindowServerFunctions::getWindowName, [&](const SimDesktopState& state) {
        if (std::holds_alternative<Application>(target_)) {
            return AXErrorCode::failure;
        }
        std::optional<std::uint32_t> found;
        for (const SimWindow& w : state.desktop.windows) {
            const auto* window = std::get_if<Window>(&target_);
            const auto* remote = std::get_if<Remote>(&target_);
            if ((window && w.number == window->number)
                || (remote && w.ownerPID == pid_ && w.accessibilityElementID == remote->elementID)) {
                found = w.number;
            }
        }
        if (!found) {
            return AXErrorCode::invalidUIElement;
        }
        const auto scripted = state.script.getWindow.find(*found);
        if (scripted != state.script.getWindow.end()) {
            if (scripted->second.error == AXErrorCode::success) {
                number = scripted->second.windowNumber;
            }
            return scripted->second.error;
        }
        number = *found;
        return AXErrorCode::success;
    });
}

platform::AccessibilityElement SimAccessibilityElement::fromRemoteToken(std::weak_ptr<const SimDesktop> desktop,
                                                                       const QByteArray& token)
{
    // Little-endian fields read byte by byte: the size is checked first, and no pointer into
    // the data is formed.
    const auto field = [&](int offset, int length) {
        std::uint64_t value = 0;
        for (int i = length - 1; i >= 0; --i) {
            value = (value << 8) | static_cast<std::uint8_t>(token.at(offset + i));
        }
        return value;
    };
    if (token.size() != 20 || field(4, 4) != 0 || token.mid(8, 4) != QByteArrayLiteral("ococ")) {
        return nullptr;
    }
    const auto pid = static_cast<std::int32_t>(static_cast<std::uint32_t>(field(0, 4)));
    return std::make_shared<SimAccessibilityElement>(std::move(desktop), pid, Remote{field(12, 8), token});
}

} // namespace sorvan::sim
