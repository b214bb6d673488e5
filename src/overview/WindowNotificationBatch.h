#pragma once

#include "foundation/Hash.h"
#include "overview/WindowNotificationEvent.h"

#include <unordered_set>

namespace sorvan {

// The notifications waiting to be processed together; a repeated event is kept once.
struct WindowNotificationBatch {
    std::unordered_set<WindowNotificationEvent, Hash> events;

    bool isEmpty() const { return events.empty(); }

    friend bool operator==(const WindowNotificationBatch&, const WindowNotificationBatch&) = default;
};

} // namespace sorvan
