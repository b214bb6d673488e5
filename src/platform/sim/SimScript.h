#pragma once

#include "platform/AccessibilityElement.h"
#include "platform/Value.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace sorvan::sim {

// An answer that replaces what the model would give: a value of any shape, or null.
struct SimRawAnswer {
    std::optional<platform::Value> value;

    static SimRawAnswer null() { return {}; }
    static SimRawAnswer of(platform::Value value) { return {std::move(value)}; }
};

// Changes to one dictionary the model produces: each key set to a value, or removed (nothing).
using SimEntryEdits = std::map<QString, std::optional<platform::Value>>;

// The ordered-in read of one window: the error code, and the byte written (nothing leaves the
// caller's byte untouched).
struct SimOrderedInAnswer {
    std::int32_t error = 0;
    std::optional<std::uint8_t> output;
};

// The window-number read of an accessibility window element.
struct SimGetWindowAnswer {
    platform::AXError error = platform::AXErrorCode::success;
    std::uint32_t windowNumber = 0;
};

// Everything a test has scripted to differ from the model's own answers.
struct SimScript {
    std::int32_t connectionID = 0x3A0F;
    std::optional<SimRawAnswer> managedDisplaySpaces;
    std::map<std::uint64_t, SimEntryEdits> spaceEntryEdits;
    std::map<std::uint32_t, SimEntryEdits> groupEntryEdits;  // by display
    std::map<std::uint32_t, std::vector<std::pair<std::size_t, platform::Value>>> rawSpaceEntries;
    std::vector<platform::Value> rawGroupEntries;
    std::map<std::uint32_t, SimRawAnswer> windowSpaces;
    std::map<std::uint64_t, SimRawAnswer> spaceWindows;
    std::optional<SimRawAnswer> windowList;
    std::optional<SimRawAnswer> windowDescriptions;
    std::map<std::uint32_t, SimEntryEdits> windowDescriptionEdits;
    std::map<std::uint32_t, SimOrderedInAnswer> orderedIn;
    std::map<std::int32_t, platform::AXError> processIdentifierErrors;
    std::map<std::uint32_t, SimGetWindowAnswer> getWindow;
};

} // namespace sorvan::sim
