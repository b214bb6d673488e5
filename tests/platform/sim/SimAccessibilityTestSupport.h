/*
 * Helpers that let a test read or write an accessibility attribute in one expression, returning
 * results that the interface hands back through an out-parameter.
 */
#pragma once

#include "SimTestSupport.h"

#include "platform/Accessibility.h"

#include <optional>
#include <utility>

namespace sorvan::sim::test {

// One attribute read: its result code and, on success, its value.
struct Read {
    platform::AXError code = platform::AXErrorCode::success;
    std::optional<platform::AccessibilityValue> value;
};

inline Read read(const platform::AccessibilityElement& element, const QString& attribute)
{
    Read result;
    result.code = element->copyAttributeValue(attribute, result.value);
    return result;
}

inline std::optional<WorkspaceRect> frameOf(const platform::AccessibilityElement& element)
{
    const Read position = read(element, platform::AXAttribute::position);
    const Read size = read(element, platform::AXAttribute::size);
    // Position and size come from two separate reads. If either fails, or holds a value of another
    // kind, the result is nullopt and not a half-filled rectangle.
    if (!position.value || !size.value || !position.value->point() || !size.value->size()) {
        return std::nullopt;
    }
    return WorkspaceRect(*position.value->point(), *size.value->size());
}

inline platform::AXError write(const platform::AccessibilityElement& element, const QString& attribute,
                               platform::AccessibilityValue value)
{
    return element->setAttributeValue(attribute, value);
}

} // namespace sorvan::sim::test
