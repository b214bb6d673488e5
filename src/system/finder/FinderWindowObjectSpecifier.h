#pragma once

#include "platform/AppleEventDescriptor.h"
#include "platform/FourCharCode.h"

#include <cstdint>
#include <optional>

namespace sorvan {

// The object specifier of a file-manager browser window by its unique id: a record of
// "want" = type "brow", "form" = enum "ID  ", "seld" = the id as a 32-bit integer and
// "from" = null, coerced to "obj ". Nothing when the coercion fails, and nothing for an id
// outside the signed 32-bit range: cut to 32 bits it would name another window.
std::optional<platform::AppleEventDescriptor> finderWindowObjectSpecifier(std::int64_t windowID);

// The specifier of a property of that window: "want" = type "prop", "from" = the window's
// specifier, "form" = enum "prop", "seld" = type code of the property, coerced to "obj ";
// nothing when either specifier cannot be made.
std::optional<platform::AppleEventDescriptor> finderPropertySpecifier(std::int64_t windowID,
                                                                      platform::FourCharCode property);

} // namespace sorvan
