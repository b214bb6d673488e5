#pragma once

#include "platform/AppleEventDescriptor.h"
#include "system/finder/FinderVirtualLocation.h"
#include "system/finder/FinderVirtualLocationNames.h"

#include <QString>

#include <optional>

namespace sorvan {

// Reads the file manager's answer to "what does this window show" for a window whose target
// could not be read: a place that is no folder answers an alias specifier without a name
// ("obj " with "want" = type "alia", "from" = null, "form" = enum "name", "seld" = the empty
// text). Only then is the window's name looked up, exactly, in the table of the places' names.
// Any other answer, a missing entry or an empty table gives nothing.
std::optional<FinderVirtualLocation> matchVirtualLocationReply(const platform::AppleEventDescriptor& directObject,
                                                               const QString& windowName,
                                                               const FinderVirtualLocationTable& names);

} // namespace sorvan
