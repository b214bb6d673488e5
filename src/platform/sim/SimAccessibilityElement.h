#pragma once

#include "foundation/Geometry.h"
#include "platform/AccessibilityElement.h"

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <variant>

namespace sorvan::sim {

class SimDesktop;

// An accessibility element of the simulated desktop. It names its target (an application, a
// window by number, an element made from a remote token, a window's close button, or the
// system-wide element) and reads everything else from the desktop when asked, so it answers
// like a live element: once its window closes, or its application replaces the window's
// element, its calls fail with the invalid-element error.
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
    struct CloseButton {
        std::uint32_t window = 0;
        friend bool operator==(const CloseButton&, const CloseButton&) = default;
    };
    struct SystemWide {
        friend bool operator==(const SystemWide&, const SystemWide&) = default;
    };
    using Target = std::variant<Application, Window, Remote, CloseButton, SystemWide>;

    SimAccessibilityElement(std::weak_ptr<SimDesktop> desktop, std::int32_t pid, Target target);

    platform::AXError processIdentifier(std::int32_t& pid) const override;
    platform::AXError copyAttributeValue(const QString& attribute,
                                         std::optional<platform::AccessibilityValue>& value) const override;
    platform::AXError isAttributeSettable(const QString& attribute, bool& settable) const override;
    platform::AXError setAttributeValue(const QString& attribute, const platform::AccessibilityValue& value) const override;
    platform::AXError copyActionNames(std::vector<QString>& names) const override;
    platform::AXError performAction(const QString& action) const override;
    platform::AXError setMessagingTimeout(float seconds) const override;
    platform::AXError copyElementAtPosition(float x, float y, platform::AccessibilityElement& element) const override;
    bool isEqual(const platform::AccessibilityElementObject& other) const override;

    std::int32_t pid() const { return pid_; }
    const Target& target() const { return target_; }
    const std::weak_ptr<SimDesktop>& desktop() const { return desktop_; }
    // Elements are numbered as they are made, across every desktop; an application's
    // replacement of a window's element invalidates the ones numbered up to then.
    std::uint64_t serial() const { return serial_; }
    static std::uint64_t latestSerial();
    // The time-out set on this element; 0 when none was set.
    float messagingTimeout() const { return messagingTimeout_.load(); }

    // The window-server number of the window this element stands for.
    platform::AXError windowNumber(std::uint32_t& number) const;

    // A remote token: process identifier (signed 32-bit, little-endian), a zero word, the tag
    // "ococ", the element identifier (unsigned 64-bit, little-endian). Null for any other bytes.
    static platform::AccessibilityElement fromRemoteToken(std::weak_ptr<SimDesktop> desktop, const QByteArray& token);

    // Where a window's close button sits: the hit test finds it there.
    static WorkspaceRect closeButtonFrame(const WorkspaceRect& windowBounds);

private:
    std::weak_ptr<SimDesktop> desktop_;
    std::int32_t pid_;
    Target target_;
    std::uint64_t serial_;
    mutable std::atomic<float> messagingTimeout_{0.0F};
};

} // namespace sorvan::sim
