#pragma once

#include "foundation/Json.h"
#include "platform/sim/SimDesktopBehaviours.h"

#include <QString>

#include <chrono>
#include <initializer_list>
#include <string_view>

// How a desktop fixture writes behaviours (SimDesktopFixture.h gives the keys). Failures
// throw json::DecodeError naming the path of the bad value.
namespace sorvan::sim::SimFixtureBehaviours {

SimWindowBehaviour window(const json::Decoder& d);
SimApplicationBehaviour application(const json::Decoder& d);
// A non-negative number of seconds.
std::chrono::nanoseconds seconds(const json::Decoder& d);
// Fails with `reason` at the first key of the object `d` that is not among `known`: a
// misspelt key would otherwise leave the desktop without what it meant, without a word.
void requireKnownKeys(const json::Decoder& d, std::initializer_list<std::string_view> known, const QString& reason);

} // namespace sorvan::sim::SimFixtureBehaviours
