#pragma once

#include "platform/AppleEventDescriptor.h"
#include "platform/AppleEventSending.h"
#include "system/finder/FinderWindowProperty.h"
#include "system/finder/NSErrorSnapshot.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <variant>

namespace sorvan {

// How long every event to the file manager waits for its reply. The send blocks the caller
// for up to this long (on the simulated desktop, a clock's time passes instead).
inline constexpr std::chrono::milliseconds finderReplyTimeout{3000};

// The events Sorvan sends to the file manager, each with the return id chosen by the
// platform, any transaction, and the window's specifier as its direct object "----". Each is
// nothing when the specifier cannot be made (see finderWindowObjectSpecifier).
//   bring the window to the front: "misc"/"actv" to the file manager's process
//   close it:                      "core"/"clos" to the process
//   read a property:               "core"/"getd" to the process
//   write a property:              "core"/"setd" to the process, the value as "data"
//   read what the window shows:    "core"/"getd" of "fvtg", to the file manager's bundle
//                                  identifier
std::optional<platform::AppleEventDescriptor> finderWindowActivateEvent(std::int32_t finderPID, std::int64_t windowID);
std::optional<platform::AppleEventDescriptor> finderWindowCloseEvent(std::int32_t finderPID, std::int64_t windowID);
std::optional<platform::AppleEventDescriptor> finderGetPropertyEvent(std::int32_t finderPID, std::int64_t windowID,
                                                                     FinderWindowProperty property);
std::optional<platform::AppleEventDescriptor> finderSetPropertyEvent(std::int32_t finderPID, std::int64_t windowID,
                                                                     FinderWindowProperty property,
                                                                     const platform::AppleEventDescriptor& value);
std::optional<platform::AppleEventDescriptor> finderWindowTargetEvent(std::int64_t windowID);

// The reply, or a copy of the platform's error (a time-out, the file manager not answering,
// or the error it put into its reply). A reply counts as success whatever it holds.
using FinderEventOutcome = std::variant<platform::AppleEventDescriptor, NSErrorSnapshot>;

// Sends the event once, waiting for the reply up to finderReplyTimeout. No retry.
FinderEventOutcome sendFinderEvent(platform::AppleEventSending& sender, const platform::AppleEventDescriptor& event);

// A Boolean the file manager answered: only a descriptor of type "bool", "true" or "fals"
// is one; a number is not.
std::optional<bool> finderBooleanValue(const platform::AppleEventDescriptor& descriptor);

} // namespace sorvan
