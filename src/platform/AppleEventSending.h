#pragma once

#include "platform/AppleEventDescriptor.h"
#include "platform/ErrorObject.h"

#include <chrono>
#include <cstdint>
#include <variant>

namespace sorvan::platform {

// Send options of the event interface.
namespace AppleEventSendOption {
// The call blocks until the target's reply comes or the time-out passes.
inline constexpr std::uint32_t waitForReply = 3;
} // namespace AppleEventSendOption

// The platform's sending of events to another application: the event's target names a
// process by its id or an application by its bundle identifier. A synchronous call that may
// block: with waitForReply it returns when the reply came or the time-out passed, so the
// caller's thread is held for up to the time-out.
class AppleEventSending {
public:
    using Result = std::variant<AppleEventDescriptor, ErrorObject>;

    virtual ~AppleEventSending() = default;

    // The reply (an event whose parameters hold the answer, the direct object "----" among
    // them), or the error: timedOut when no reply came in time, processNotFound when the
    // target does not run, or the error the target put into its reply (noSuchObject for an
    // object it does not have, among others).
    virtual Result send(const AppleEventDescriptor& event, std::uint32_t options, std::chrono::nanoseconds timeout) = 0;
};

} // namespace sorvan::platform
