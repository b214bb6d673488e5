/*
 * Hashes a notification from all three fields its equality compares, so equal events collapse in a
 * batch.
 */
#include "overview/WindowNotificationEvent.h"

#include "foundation/Hash.h"

namespace sorvan {

std::size_t hashValue(const WindowNotificationEvent& event)
{
    return Hasher().combine(event.process).combine(event.windowID).combine(event.name).finalize();
}

} // namespace sorvan
