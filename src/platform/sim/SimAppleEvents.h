#pragma once

#include "platform/AppleEventSending.h"

#include <memory>

namespace sorvan::sim {

class SimDesktop;

// Events to the applications of the simulated desktop. The file manager answers reading and
// setting the collapsed state and the bounds of its browser windows, reading whether they
// are resizable and what they show, bringing one to the front and closing it; every other
// running application handles no event. Each answer comes after the file manager's lag; an
// answer due at or after the time-out never comes: the call blocks for the time-out (a
// scripted hang, see SimDesktop::block) and fails with timedOut. Every event is logged.
class SimAppleEvents final : public platform::AppleEventSending {
public:
    explicit SimAppleEvents(std::shared_ptr<SimDesktop> desktop) : desktop_(std::move(desktop)) {}

    Result send(const platform::AppleEventDescriptor& event, std::uint32_t options,
                std::chrono::nanoseconds timeout) override;

private:
    std::shared_ptr<SimDesktop> desktop_;
};

} // namespace sorvan::sim
