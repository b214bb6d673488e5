#pragma once

#include "foundation/Hash.h"
#include "overview/monitor/WindowNotificationEvent.h"

#include <unordered_set>
#include <vector>

namespace sorvan {

// The events waiting to be handled together; a repeated event is kept once.
struct WindowNotificationBatch {
    std::unordered_set<WindowNotificationEvent, Hash> events;

    bool isEmpty() const { return events.empty(); }

    // The events a bounds update can serve, at most one per window: moves and resizes of
    // known windows of processes that no event of the batch makes refresh anyway (their
    // refresh covers the geometry too). The others call for a refresh. Order not fixed.
    std::vector<WindowNotificationEvent> resolve() const;

    friend bool operator==(const WindowNotificationBatch&, const WindowNotificationBatch&) = default;
};

} // namespace sorvan
