/*
 * Tells moves and resizes of a known window from all other notifications, and hashes events so
 * that sets can drop repeats.
 */
#include "overview/monitor/WindowNotificationEvent.h"

#include "foundation/Hash.h"

#include <algorithm>

namespace sorvan {

const std::array<QString, 4>& geometryNotificationNames()
{
    static const std::array<QString, 4> names{QStringLiteral("AXMoved"), QStringLiteral("AXResized"),
                                              QStringLiteral("AXWindowMoved"), QStringLiteral("AXWindowResized")};
    return names;
}

bool WindowNotificationEvent::requiresRefresh() const
{
    const auto& geometry = geometryNotificationNames();
    return !windowID || std::find(geometry.begin(), geometry.end(), name) == geometry.end();
}

std::size_t hashValue(const WindowNotificationEvent& event)
{
    // Combines the same three fields that equality compares, so equal events hash alike; a field
    // left out of the comparison must not be added here.
    return Hasher().combine(event.process).combine(event.windowID).combine(event.name).finalize();
}

} // namespace sorvan
