/*
 * Finds which window a point hits by walking the window server's list from the front. The first
 * entry that decides ends the walk, with a window or with none, so nothing behind another
 * program's menu or overlay is returned.
 */
#include "session/pipeline/WorkspaceWindowUnderPoint.h"

#include "platform/WindowList.h"

#include <utility>

namespace sorvan {

namespace {

// A whole number within the range of T; none for anything else (a real, a text, a value
// out of range), so that no conversion can go wrong.
template <typename T>
std::optional<T> wholeNumber(const platform::Value* value)
{
    const std::optional<platform::Number> number = value ? value->number() : std::nullopt;
    // in_range compares by value, so −1 is refused for an unsigned type instead of turning into a
    // huge number.
    if (!number || number->isReal() || !std::in_range<T>(number->int64Value()))
        return std::nullopt;
    return static_cast<T>(number->int64Value());
}

} // namespace

std::optional<WorkspaceListedWindow> workspaceWindowUnderPoint(const platform::Value& list, WorkspacePoint point,
                                                               std::int32_t ownPID)
{
    namespace Key = platform::WindowDescriptionKey;
    const platform::Value::Array* entries = list.array();
    if (!entries)
        return std::nullopt;
    for (const platform::Value& entry : *entries) {
        const platform::Value* bounds = entry.find(Key::bounds);
        const std::optional<WorkspaceRect> frame = bounds ? platform::rectFromDictionary(*bounds) : std::nullopt;
        const std::optional<std::uint32_t> number = wholeNumber<std::uint32_t>(entry.find(Key::number));
        const std::optional<std::int32_t> owner = wholeNumber<std::int32_t>(entry.find(Key::ownerPID));
        if (!frame || !number || !owner || !frame->contains(point))
            continue;
        // Tested before the layer, so that an own panel on a raised layer is passed over instead
        // of ending the search.
        if (*owner == ownPID)
            continue;
        // A missing or unreadable layer counts as 0, an ordinary window.
        if (wholeNumber<std::int64_t>(entry.find(Key::layer)).value_or(0) != 0)
            return std::nullopt;
        return WorkspaceListedWindow{*number, *owner};
    }
    return std::nullopt;
}

} // namespace sorvan
