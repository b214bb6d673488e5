#pragma once

#include "model/LiveProcessIdentity.h"

#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace sorvan {

// One accessibility notification the window notification monitor accepted. Events compare
// on every field, so repeats of one notification for one window of one process are one.
struct WindowNotificationEvent {
    LiveProcessIdentity process;
    // The window server's number of the window concerned; none when it could not be read.
    std::optional<std::uint32_t> windowID;
    // The notification's name exactly as delivered ("AXMoved").
    QString name;

    // Whether the event needs a refresh: anything but a move or resize of a known window,
    // which a bounds update can serve.
    bool requiresRefresh() const;

    friend bool operator==(const WindowNotificationEvent&, const WindowNotificationEvent&) = default;
};

std::size_t hashValue(const WindowNotificationEvent& event);

// The notifications that only move or resize a window.
const std::array<QString, 4>& geometryNotificationNames();

} // namespace sorvan
