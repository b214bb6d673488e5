#pragma once

#include "platform/AccessibilityElement.h"

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <optional>
#include <variant>

namespace sorvan::sim {

class SimDesktop;

// An accessibility element of the simulated desktop. It names its target (an application, a
// window by number, or an element made from a remote token) and reads everything else from
// the desktop when asked, so it answers like a live element: once its window closes, its
// reads fail with the invalid-element error.
class SimAccessibilityElement final : public platform::AccessibilityElementObject {
public:
    struct Application {
        friend bool operator==(const Application&, const Application&) = default;
    };
    struct Window {
        std::uint32_t number = 0;
        friend bool operator==(const Window&, const Window&) = default;
    };
    struct Remote {
        std::uint64_t elementID = 0;
        QByteArray token;  // the token it was made from, as passed
        friend bool operator==(const Remote&, const Remote&) = default;
    };
    using Target = std::variant<Application, Window, Remote>;

    SimAccessibilityElement(std::weak_ptr<const SimDesktop> desktop, std::int32_t pid, Target target);

    platform::AXError processIdentifier(std::int32_t& pid) const override;

    std::int32_t pid() const { return pid_; }
    const Target& target() const { return target_; }

    // The window-server number of the window this element stands for.
    platform::AXError windowNumber(std::uint32_t& number) const;

    // A remote token: process identifier (signed 32-bit, little-endian), a zero word, the tag
    // "ococ", the element identifier (unsigned 64-bit, little-endian). Null for any other bytes.
    static platform::AccessibilityElement fromRemoteToken(std::weak_ptr<const SimDesktop> desktop,
                                                          const QByteArray& token);

private:
    std::weak_ptr<const SimDesktop> desktop_;
    std::int32_t pid_;
    Target target_;
};

} // namespace sorvan::sim
