#pragma once

#include "model/LiveProcessIdentity.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>

namespace sorvan {

// One accessibility notification of an observed application, as the monitor reports it.
struct WindowNotificationEvent {
    LiveProcessIdentity process;
    // The window-server number of the window concerned, when it could be read.
    std::optional<std::uint32_t> windowID;
    QString name; // the accessibility notification's name, such as "AXMoved"

    friend bool operator==(const WindowNotificationEvent&, const WindowNotificationEvent&) = default;
};

std::size_t hashValue(const WindowNotificationEvent& event);

} // namespace sorvan
