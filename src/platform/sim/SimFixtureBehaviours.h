#pragma once

#include "foundation/Json.h"
#include "platform/sim/SimDesktopBehaviours.h"

#include <chrono>

// How a desktop fixture writes behaviours (SimDesktopFixture.h gives the keys). Failures
// throw json::DecodeError naming the path of the bad value.
namespace sorvan::sim::SimFixtureBehaviours {

SimWindowBehaviour window(const json::Decoder& d);
SimApplicationBehaviour application(const json::Decoder& d);
// A non-negative number of seconds.
std::chrono::nanoseconds seconds(const json::Decoder& d);

} // namespace sorvan::sim::SimFixtureBehaviours
